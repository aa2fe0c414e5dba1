#include "dialogs/connectionsetupwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSignalBlocker>

#include "app/designcontrols.h"
#include "app/entryfield.h"
#include "app/windowkit.h"
#include "model/main.h"

namespace qv {

namespace {

QLineEdit* addressField(QWidget* parent, const char* name, int left) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(left, 79, 35, 22);
    e->setFrame(true);
    e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // An octet that shows 0 is replaced by what is typed, also after a click into it.
    replaceDefaultWhenTyped(e, QStringLiteral("0"));
    return e;
}

}  // namespace

ConnectionSetupWindow::ConnectionSetupWindow(Main& main, QWidget* parent)
    : GatedDialog(main, "Window7", Kind::blockingMinimisable, QStringLiteral("Connection Setup"),
                  QSize(300, 375), parent),
      setup_(main) {
    activateOnEachActivation();  // the serial ports are listed again
    // Controls sit in their group boxes: their positions are relative to the box.
    GroupBox2 = new QGroupBox(QStringLiteral("Device No."), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(20, 4, 260, 55);
    GroupBox2->setFont(designFont(this));
    PopupMenu2 = new QComboBox(GroupBox2);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->setFont(standardFont());
    PopupMenu2->setGeometry(173, 25, 80, 20);
    for (int i = 1; i <= 16; ++i) PopupMenu2->addItem(QString::number(i));
    PopupMenu2->setCurrentIndex(0);

    GroupBox4 = new QGroupBox(QStringLiteral("# Devices in network"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    GroupBox4->setGeometry(20, 65, 260, 61);
    GroupBox4->setFont(designFont(this));
    numdevs = new QComboBox(GroupBox4);
    numdevs->setObjectName(QStringLiteral("numdevs"));
    numdevs->setFont(standardFont());
    numdevs->setGeometry(173, 28, 80, 20);

    GroupBox1 = new QGroupBox(QStringLiteral("Connection Type"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(20, 138, 260, 54);
    GroupBox1->setFont(designFont(this));
    PopupMenu1 = new QComboBox(GroupBox1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setFont(standardFont());
    PopupMenu1->setGeometry(41, 26, 212, 20);
    PopupMenu1->addItem(QStringLiteral("Serial Port/ USB"));
    PopupMenu1->addItem(QStringLiteral("CAT5/Ethernet"));
    PopupMenu1->setCurrentIndex(0);

    GroupBox3 = new QGroupBox(QStringLiteral("Details"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(20, 206, 260, 117);
    GroupBox3->setFont(designFont(this));
    CheckBox1 = new QCheckBox(QStringLiteral("Online (must be checked for connection)"), GroupBox3);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(17, 23, 236, 20);
    CheckBox1->setChecked(true);
    design::fitCheckBoxes(GroupBox3);
    StaticText1 = new QLabel(QStringLiteral("COM Port"), GroupBox3);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(25, 49, 60, 20);
    PopupMenu3 = new QComboBox(GroupBox3);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopupMenu3->setFont(standardFont());
    PopupMenu3->setGeometry(98, 49, 155, 20);
    PopupMenu3->setEnabled(false);
    StaticText2 = new QLabel(QStringLiteral("IP Address"), GroupBox3);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setGeometry(25, 81, 60, 20);
    for (QLabel* label : {StaticText1, StaticText2}) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(pal);
    }
    EditField1 = addressField(GroupBox3, "EditField1", 98);
    EditField2 = addressField(GroupBox3, "EditField2", 138);
    EditField3 = addressField(GroupBox3, "EditField3", 178);
    EditField4 = addressField(GroupBox3, "EditField4", 218);
    for (QLineEdit* e : {EditField1, EditField2, EditField3, EditField4})
        e->setFont(standardFont());

    PushButton1 = button("PushButton1", QStringLiteral("OK"), {200, 335, 80, 20}, true,
                         [this] { PushButton1_Action(); });

    // Bound last, and to the user's choices only: a row the window selects itself runs no
    // handler.
    connect(PopupMenu1, &QComboBox::activated, this, [this] {
        guarded("Window7 connection type", &ConnectionSetupWindow::PopupMenu1_Change);
    });
    connect(PopupMenu2, &QComboBox::activated, this, [this] {
        guarded("Window7 device number", &ConnectionSetupWindow::PopupMenu2_Change);
    });
    connect(numdevs, &QComboBox::activated, this, [this] {
        guarded("Window7 number of devices", &ConnectionSetupWindow::numdevs_Change);
    });
}

void ConnectionSetupWindow::guarded(const char* where, void (ConnectionSetupWindow::*handler)()) {
    main_.guarded(where, [this, handler] { (this->*handler)(); });
}

// ---- activation ----

void ConnectionSetupWindow::showEvent(QShowEvent* e) {
    // A showing loads every control afresh.
    if (!e->spontaneous()) loaded_ = false;
    GatedDialog::showEvent(e);
}

void ConnectionSetupWindow::Event_Activate() {
    if (!loaded_) load();
    refreshPorts();
}

void ConnectionSetupWindow::load() {
    {
        const QSignalBlocker block(numdevs);
        numdevs->clear();
        for (int i = 1; i <= 16; ++i) numdevs->addItem(QString::number(i));
        numdevs->setCurrentIndex(qBound(1, main_.numdevices, Main::kMaxDevices) - 1);
    }
    acceptedCount_ = deviceRows();
    // The current device, when the list has a row for it; otherwise the first.
    const int shownDevice = (main_.curdev >= 0 && main_.curdev < acceptedCount_) ? main_.curdev : 0;
    setDeviceRows(acceptedCount_, shownDevice);
    curprt = shownDevice;
    filldata(curprt);
    {
        const QSignalBlocker block(PopupMenu1);
        PopupMenu1->setCurrentIndex(main_.comtyp == 1 ? 1 : 0);
    }
    PopupMenu1_Change();  // the enabled state of the details (the ports are listed next)
    loaded_ = true;
}

void ConnectionSetupWindow::setDeviceRows(int count, int selected) {
    const QSignalBlocker block(PopupMenu2);
    PopupMenu2->clear();
    for (int i = 1; i <= count; ++i) PopupMenu2->addItem(QString::number(i));
    PopupMenu2->setCurrentIndex(selected);
}

void ConnectionSetupWindow::refreshPorts() {
    // Ports are only opened to see whether they are free while the serial type is chosen.
    const bool probe = type_ == 0;
    const int keep = PopupMenu3->currentIndex() >= 0 ? PopupMenu3->currentIndex() : filledPort_;
    const QStringList rows = setup_.portRows(probe);
    probed_ = probe;
    const QSignalBlocker block(PopupMenu3);
    PopupMenu3->clear();
    PopupMenu3->addItems(rows);
    PopupMenu3->setCurrentIndex(keep >= 0 && keep < rows.size() ? keep : -1);
}

// ---- the handlers ----

void ConnectionSetupWindow::PopupMenu1_Change() {
    type_ = PopupMenu1->currentIndex() == 1 ? 1 : 0;
    const bool ethernet = type_ == 1;
    PopupMenu3->setEnabled(!ethernet);
    for (QLineEdit* e : {EditField1, EditField2, EditField3, EditField4}) e->setEnabled(ethernet);
    if (!ethernet && loaded_ && !probed_) refreshPorts();
}

void ConnectionSetupWindow::PopupMenu2_Change() {
    const int row = PopupMenu2->currentIndex();
    if (row < 0) return;
    if (swapmenu(curprt, row)) {
        curprt = row;
        return;
    }
    // Refused: the details stay with the device they belong to.
    const QSignalBlocker block(PopupMenu2);
    PopupMenu2->setCurrentIndex(curprt);
}

void ConnectionSetupWindow::numdevs_Change() {
    const int count = deviceRows();
    if (curprt < count) {
        // The device shown stays shown and selected.
        setDeviceRows(count, curprt);
        acceptedCount_ = count;
        return;
    }
    // The device shown leaves the network: keep its details, then show the first device.
    if (!storedata(curprt)) {
        const QSignalBlocker block(numdevs);
        numdevs->setCurrentIndex(acceptedCount_ - 1);
        return;
    }
    acceptedCount_ = count;
    setDeviceRows(count, 0);
    curprt = 0;
    filldata(curprt);
}

void ConnectionSetupWindow::PushButton1_Action() {
    const Applied applied = setup_.apply(curprt, deviceRows(), shown(), type_);
    if (reasonLine->saysWhyRefused(applied)) return;  // nothing stored: what was typed stays
    if (!applied.wentAhead()) {
        main_.prompts().message(applied.why);
        return;
    }
    main_.views().close(Win::Window7);
    if (isVisible()) close();  // a window that the registry does not hold
}

// ---- one device's details ----

void ConnectionSetupWindow::filldata(Int32 n) {
    const ConnectionDetails d = setup_.details(n);
    EditField1->setText(d.octets[0]);
    EditField2->setText(d.octets[1]);
    EditField3->setText(d.octets[2]);
    EditField4->setText(d.octets[3]);
    filledPort_ = d.port;
    {
        const QSignalBlocker block(PopupMenu3);
        PopupMenu3->setCurrentIndex(d.port >= 0 && d.port < PopupMenu3->count() ? d.port : -1);
    }
    CheckBox1->setChecked(d.online);
}

ConnectionDetails ConnectionSetupWindow::shown() const {
    ConnectionDetails d;
    d.octets = {EditField1->text(), EditField2->text(), EditField3->text(), EditField4->text()};
    d.port = PopupMenu3->currentIndex() >= 0 ? PopupMenu3->currentIndex() : filledPort_;
    d.online = CheckBox1->isChecked();
    return d;
}

bool ConnectionSetupWindow::storedata(Int32 n) {
    const Applied applied = setup_.store(n, deviceRows(), shown(), type_);
    if (reasonLine->saysWhyRefused(applied)) {
        // Details that may not be stored now (a sequence runs) are dropped: the fields show
        // what the device holds.
        filldata(n);
        return false;
    }
    if (applied.wentAhead()) return true;
    main_.prompts().message(applied.why);  // details that do not check stay, to be mended
    return false;
}

bool ConnectionSetupWindow::swapmenu(Int32 old, Int32 next) {
    if (old == 0 && next == 0) return true;
    if (!storedata(old)) return false;
    filldata(next);
    return true;
}

// ---- closing ----

void ConnectionSetupWindow::closeEvent(QCloseEvent* e) {
    // The close box ends the window without storing; the instance goes with it.
    e->accept();
}

void ConnectionSetupWindow::reject() { close(); }

}  // namespace qv
