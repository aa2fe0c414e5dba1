/*
 * Builds the device set-up window's controls, binds the name field and each address part to both a
 * reader of the current device's record and a value target, and keeps the network group usable
 * only where the link allows it. Each binding's target lambda reads main_.curdev when it is
 * called, so the fields follow whichever device is current rather than the one at construction.
 * Event_Activate runs the base step, then refresh, which enables the address group from the link
 * and fills the read-only network ID. apply gathers every binding's value and hands them to
 * writedevparams, whose Applied result it returns unchanged.
 */
#include "dialogs/devicesetupwindow.h"

#include "app/entryfield.h"
#include "app/namecodevalidator.h"
#include "app/windowkit.h"
#include "config/devicesettings.h"
#include "model/main.h"

namespace qv {

namespace {

// Labels are named StaticText<number>: the name box passes 1 and 2, the address box 3 to 7.
QLabel* caption(QWidget* parent, int number, const QString& text, const QRect& rect) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("StaticText%1").arg(number));
    l->setGeometry(rect);
    fitCaption(l);
    return l;
}

QLineEdit* field(QWidget* parent, const QString& name, const QRect& rect) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(rect);
    e->setFont(standardFont());
    return e;
}

}  // namespace

DeviceSetupWindow::DeviceSetupWindow(Main& main, QWidget* parent)
    : BoundDialog(main, "devsetup", Kind::blocking, QStringLiteral("Device Setup"), {311, 342},
                  parent) {
    // Controls sit in their group boxes: their positions are relative to the box.
    GroupBox1 = new QGroupBox(QStringLiteral("Name"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(20, 14, 271, 89);
    GroupBox1->setFont(designFont(this));
    StaticText1 = caption(GroupBox1, 1, QStringLiteral("Device Name"), {9, 24, 79, 20});
    EditField1 = field(GroupBox1, QStringLiteral("EditField1"), {98, 24, 97, 22});
    EditField1->setMaxLength(DeviceSetup::kNameLength);
    EditField1->setValidator(new NameCodeValidator(EditField1));
    // The device name is read through DeviceSetup and sent to code "%ND0" of the device current
    // when the value is sent.
    name_ = bindings_.add(bindText(EditField1, [this] { return DeviceSetup(main_).name(); },
                                   [this] { return valueTarget(main_.curdev, "%ND0", 0); }));
    StaticText2 = caption(GroupBox1, 2, QStringLiteral("Device No."), {9, 56, 79, 20});
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(98, 56, 54, 20);
    ComboBox1->setFont(standardFont());
    ComboBox1->addItem(QStringLiteral("1"));
    ComboBox1->setCurrentIndex(0);
    // One device number is offered and it cannot be changed here.
    ComboBox1->setEnabled(false);

    GroupBox2 = new QGroupBox(QStringLiteral("IP Address"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(20, 119, 271, 171);
    GroupBox2->setFont(designFont(this));
    // Disabled until refresh enables it for a serial link.
    GroupBox2->setEnabled(false);
    const QString texts[5] = {QStringLiteral("Device Address"), QStringLiteral("Gateway"),
                              QStringLiteral("Subnet"), QStringLiteral("Network ID"),
                              QStringLiteral("Device MAC")};
    const QRect rects[5] = {
        {9, 24, 86, 20}, {9, 50, 93, 20}, {9, 82, 93, 20}, {9, 114, 93, 20}, {9, 144, 93, 20}};
    for (int k = 0; k < 5; ++k) captions[size_t(k)] = caption(GroupBox2, k + 3, texts[k], rects[k]);
    num = field(GroupBox2, QStringLiteral("num"), {98, 112, 54, 22});
    // Shown only; refresh fills it from the device's network ID.
    num->setReadOnly(true);
    const int rowTops[3] = {22, 50, 80};
    // Four parts to a row: m % 4 picks the column and m / 4 the row, so m = 5 lands at x 140 in
    // the second row (top 50). rowTops has three entries, so this holds only while kOctets is at
    // most 12, the size of ip and octets_.
    for (int m = 0; m < DeviceSetup::kOctets; ++m) {
        ip[size_t(m)] = field(GroupBox2, QStringLiteral("ip%1").arg(m),
                              {98 + 42 * (m % 4), rowTops[m / 4], 38, 22});
        replaceDefaultWhenTyped(ip[size_t(m)], QStringLiteral("0"));
        // Part m of the address record goes to code "%EN0" with m as its last index.
        octets_[size_t(m)] = bindings_.add(
            bindText(ip[size_t(m)], [this, m] { return DeviceSetup(main_).octets()[size_t(m)]; },
                     [this, m] { return valueTarget(main_.curdev, "%EN0", 0, 0, m); }));
    }
    EditField3 = field(GroupBox2, QStringLiteral("EditField3"), {98, 142, 122, 22});
    // Disabled, and emptied on each activation.
    EditField3->setEnabled(false);

    placeOk({210, 302, 80, 20});

    // Tab order: name, network ID, the address parts in order, then OK; the fixed device number
    // and the MAC field are left out.
    setTabOrder(EditField1, num);
    setTabOrder(num, ip[0]);
    for (int m = 1; m < DeviceSetup::kOctets; ++m) setTabOrder(ip[size_t(m - 1)], ip[size_t(m)]);
    setTabOrder(ip[DeviceSetup::kOctets - 1], PushButton2);
}

void DeviceSetupWindow::Event_Activate() {
    BoundDialog::Event_Activate();
    // refresh follows the base step so the group's enabled state and the network ID match the
    // current link and device.
    refresh();
    EditField3->clear();
    EditField1->setFocus();
}

void DeviceSetupWindow::refresh() {
    const DeviceSetup setup(main_);
    // The processor's own network settings are set over a serial link only.
    GroupBox2->setEnabled(setup.networkEditable());
    BoundDialog::refresh();
    num->setText(setup.networkId());
}

Applied DeviceSetupWindow::apply() {
    DeviceSetup::Octets octets;
    // Each binding gives what the user typed, or the record's value for a field left untouched.
    for (size_t m = 0; m < DeviceSetup::kOctets; ++m) octets[m] = octets_[m]->value();
    return DeviceSetup(main_).writedevparams(name_->value(), octets);
}

}  // namespace qv
