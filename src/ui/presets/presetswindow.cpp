/*
 * Builds the presets dialog at the design's fixed positions and sends every user action through
 * Main::guarded, labelled "Window5" plus the control's name. Each activation, and each showing the
 * program makes, runs Event_Activate. It rewrites the 30 list rows from the preset names, chooses
 * row 0 only on the first activation after beforeShow set fresh_, and enables recall and store by
 * the device's locks. The name field is a ValueBinding whose value and target both follow
 * presetNumber(), so a new row resets it. The save and print buttons hand their mode to the
 * pstsave dialog; the other buttons call the presets core.
 */
#include "presets/presetswindow.h"

#include <QEvent>
#include <QShowEvent>

#include "app/pictures.h"
#include "app/windowkit.h"
#include "app/windows.h"
#include "model/main.h"
#include "presets/presetnames.h"
#include "presets/presettransfer.h"
#include "presets/saveprintwindow.h"

namespace qv {

namespace {

// A picture label at the design's left edge, 267 by 54, at the window height the caller gives.
QLabel* banner(QWidget* parent, const char* name, const QPixmap& picture, int top) {
    auto* w = new QLabel(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(11, top, 267, 54);
    w->setPixmap(picture);
    return w;
}

}  // namespace

PresetsWindow::PresetsWindow(Main& main, WindowRegistry& registry, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      main_(main),
      registry_(registry) {
    setObjectName(QStringLiteral("Window5"));
    setWindowTitle(QStringLiteral("Presets"));
    setFixedSize(289, 536);
    setSizeGripEnabled(false);
    setWindowModality(Qt::ApplicationModal);

    // Push buttons in the system font at its standard size, each taking the keyboard focus
    // in the order of the design.
    auto button = [this](const char* name, const char* caption, int top) {
        QPushButton* b =
            pushButton(this, QLatin1String(name), QLatin1String(caption), QRect(51, top, 202, 21));
        b->setFont(standardFont());
        setFittedCaption(b, QLatin1String(caption), standardFont());
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    PushButton3 = button("PushButton3", "save current preset (.zdat)", 182);
    PushButton4 = button("PushButton4", "send 1 preset (.zdat)", 67);
    ImageWell1 = banner(this, "ImageWell1", pictures::down(), 7);
    ImageWell2 = banner(this, "ImageWell2", pictures::up(), 126);
    ImageWell3 = banner(this, "ImageWell3", pictures::intern(), 242);
    PushButton5 = button("PushButton5", "recall preset #..", 337);
    PushButton6 = button("PushButton6", "store as preset #..", 364);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(11, 305, 123, 20);
    ComboBox1->setEditable(false);
    EditField1 = new QLineEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(146, 305, 132, 22);
    EditField1->setFrame(true);
    EditField1->setFont(standardFont());
    QPalette pal = EditField1->palette();
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    EditField1->setPalette(pal);
    // Thirty empty rows, so that Event_Activate can set the texts of indexes 0..29 in place; the
    // texts arrive at the first activation.
    for (int i = 0; i <= 29; ++i) ComboBox1->addItem(QString());
    // The name of the chosen preset of the device shown: another device chosen meanwhile
    // shows its name, and what was typed for the other is not stored.
    name_ = bindText(
        EditField1, [this] { return presetnames::field(main_.pname, presetNumber()); },
        [this] { return valueTarget(main_.curdev, "%PN0", 0, 0, presetNumber()); });
    PushButton8 = button("PushButton8", "print current settings", 471);
    ImageWell4 = banner(this, "ImageWell4", pictures::print1(), 405);
    PushButton9 = button("PushButton9", "send all presets (.zpdt)", 93);
    PushButton10 = button("PushButton10", "save all presets (.zpdt)", 209);
    PushButton11 = button("PushButton11", "OK", 504);
    // With no default or auto-default button, Return in the name field or the list presses none of
    // these buttons.
    for (QPushButton* b : {PushButton3, PushButton4, PushButton5, PushButton6, PushButton8,
                           PushButton9, PushButton10, PushButton11}) {
        b->setDefault(false);
        b->setAutoDefault(false);
    }
    // The tab chain follows the layout from top to bottom, not the order of creation: PushButton4
    // sits above PushButton3.
    QWidget::setTabOrder(PushButton3, PushButton4);
    QWidget::setTabOrder(PushButton4, PushButton5);
    QWidget::setTabOrder(PushButton5, PushButton6);
    QWidget::setTabOrder(PushButton6, ComboBox1);
    QWidget::setTabOrder(ComboBox1, EditField1);
    QWidget::setTabOrder(EditField1, PushButton8);
    QWidget::setTabOrder(PushButton8, PushButton9);
    QWidget::setTabOrder(PushButton9, PushButton10);
    QWidget::setTabOrder(PushButton10, PushButton11);

    // Only the user's choice of a row runs the change handler; the window's own refills run
    // it themselves where they need it.
    connect(ComboBox1, &QComboBox::activated, this,
            [this] { handle("Window5 list", [this] { ComboBox1_Change(); }); });
    // Each button's handler is wrapped below so that the guard's label names the button that was
    // clicked.
    const std::pair<QPushButton*, void (PresetsWindow::*)()> actions[] = {
        {PushButton3, &PresetsWindow::PushButton3_Action},
        {PushButton4, &PresetsWindow::PushButton4_Action},
        {PushButton5, &PresetsWindow::PushButton5_Action},
        {PushButton6, &PresetsWindow::PushButton6_Action},
        {PushButton8, &PresetsWindow::PushButton8_Action},
        {PushButton9, &PresetsWindow::PushButton9_Action},
        {PushButton10, &PresetsWindow::PushButton10_Action},
        {PushButton11, &PresetsWindow::PushButton11_Action},
    };
    for (const auto& [b, action] : actions) {
        // The label is kept as a QString in the lambda; qPrintable's buffer lives only until the
        // end of the handle call it is passed to.
        const QString where = QStringLiteral("Window5 ") + b->objectName();
        // The handler is copied by an init-capture because C++17 does not allow a structured
        // binding to be captured by name.
        connect(b, &QPushButton::clicked, this, [this, where, action = action] {
            handle(qPrintable(where), [this, action] { (this->*action)(); });
        });
    }
}

void PresetsWindow::handle(const char* where, const std::function<void()>& body) {
    main_.guarded(where, body);
}

bool PresetsWindow::event(QEvent* e) {
    // Every activation refreshes the window before the dialog handles the event itself.
    if (e->type() == QEvent::WindowActivate)
        handle("Window5 activate", [this] { Event_Activate(); });
    return QDialog::event(e);
}

void PresetsWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A showing the program makes is refreshed at once; a spontaneous one is left to the
    // activation. When both run, fresh_ is already cleared for the second, so that run keeps the
    // row.
    if (!e->spontaneous()) handle("Window5 show", [this] { Event_Activate(); });
}

void PresetsWindow::Event_Activate() {
    {
        // The rows' texts in place: an open list stays open on its row.
        const BlockedSignals quiet({ComboBox1});
        bool renamed = false;
        for (int i = 0; i <= 29; ++i) {
            const QString row = presetnames::row(main_.pname, i);
            // Unchanged rows are skipped, so an open list is not disturbed and fitRows runs only
            // when some text differs.
            if (ComboBox1->itemText(i) == row) continue;
            ComboBox1->setItemText(i, row);
            renamed = true;
        }
        // Preset 1 is chosen only on the first activation after a showing.
        if (fresh_) ComboBox1->setCurrentIndex(0);
        if (renamed) fitRows(ComboBox1, 13, 8);
    }
    // Fresh, the field is reset to the record's name; otherwise the binding follows the record and
    // keeps a name the user typed.
    if (fresh_)
        ComboBox1_Change();
    else
        name_->follow();
    fresh_ = false;
    // The locks are read again at each activation, so a lock changed while the window was hidden
    // shows at once.
    PushButton5->setEnabled(!main_.locked(lockPresetRecall));
    PushButton6->setEnabled(!main_.locked(lockPresetStore));
}

// currentIndex() is -1 when no row is chosen; qMax turns that into 0, which is preset 1.
int PresetsWindow::presetNumber() const { return qMax(0, ComboBox1->currentIndex()); }

void PresetsWindow::ComboBox1_Change() { name_->reset(); }

void PresetsWindow::PushButton5_Action() { main_.presets().recall(ComboBox1->currentIndex()); }

void PresetsWindow::PushButton6_Action() {
    // A true answer from reopenIfRetargeted ends the store without writing; otherwise the chosen
    // row is stored with the field's text.
    if (name_->reopenIfRetargeted()) return;
    main_.presets().store(ComboBox1->currentIndex(), name_->value());
}

void PresetsWindow::PushButton4_Action() { main_.presets().sendOnePreset(); }

void PresetsWindow::PushButton9_Action() { main_.presets().sendAllPresets(); }

void PresetsWindow::PushButton10_Action() { main_.presets().saveAllPresets(); }

// Mode 2 saves the current data to a file; mode 1 (PushButton8) prints it.
void PresetsWindow::PushButton3_Action() { openSavePrint(2); }

void PresetsWindow::PushButton8_Action() { openSavePrint(1); }

void PresetsWindow::PushButton11_Action() { hide(); }

// Escape and the close box only hide the window, like "OK".
void PresetsWindow::reject() { PushButton11_Action(); }

void PresetsWindow::openSavePrint(Int32 smode) {
    // A refusal opens nothing.
    if (main_.refuseWhileStepWaits()) return;
    auto* dialog = qobject_cast<SavePrintWindow*>(registry_.get(Win::pstsave));
    // When the registry holds no dialog, its showing is deferred to showLater.
    if (!dialog) {
        showLater(Win::pstsave);
        return;
    }
    // The mode is set before the showing, so the dialog's activation can title itself by it.
    dialog->smode = smode;
    registry_.show(Win::pstsave);
}

}  // namespace qv
