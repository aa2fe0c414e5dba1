/*
 * An application-modal dialog that edits Main's delay temperature and unit. The lists are filled
 * once at construction by Event_Open; after that, only their selection is reset from Main, at
 * construction and on each non-spontaneous show. "OK" writes the selections back to Main, hides
 * the window and marks the display out of date, while closing or Escape discards them.
 */
#include "setup/delaysetupwindow.h"

#include <QCloseEvent>

#include "app/designcontrols.h"
#include "app/windowkit.h"
#include "model/main.h"
#include "setup/delaysetup.h"
#include "units/display.h"

namespace qv {

DelaySetupWindow::DelaySetupWindow(Main& main, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      main_(main) {
    setWindowTitle(QStringLiteral("Delay Setup"));
    setFixedSize(257, 180);
    setSizeGripEnabled(false);
    // While it is shown, no other window of the application takes input.
    setWindowModality(Qt::ApplicationModal);

    using namespace design;
    GroupBox1 = new QGroupBox(QStringLiteral("Details"), this);
    place(GroupBox1, "GroupBox1", {20, 13, 217, 112});
    const QPoint box(20, 13);
    StaticText1 = label(GroupBox1, "StaticText1", "Temperature:", {40, 39, 76, 20}, box);
    StaticText2 = label(GroupBox1, "StaticText2", "Unit:", {40, 88, 76, 20}, box);
    ComboBox1 = list(GroupBox1, "ComboBox1", {}, {121, 39, 93, 20}, box);
    ComboBox2 = list(GroupBox1, "ComboBox2", {}, {121, 88, 93, 20}, box);
    PushButton2 = new QPushButton(QStringLiteral("OK"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(157, 140, 80, 20);
    PushButton2->setDefault(true);

    connect(PushButton2, &QPushButton::clicked, this,
            [this] { main_.guarded("tempwin OK", [this] { PushButton2_Action(); }); });
    main_.guarded("tempwin open", [this] { Event_Open(); });
}

void DelaySetupWindow::Event_Open() {
    ComboBox1->clear();
    ComboBox1->addItems(temperatureRows());
    // Sizes the temperature list to its rows after filling.
    fitRows(ComboBox1);
    ComboBox2->clear();
    ComboBox2->addItems(units::delayUnitRows());
    showSettings();
}

void DelaySetupWindow::showSettings() {
    ComboBox1->setCurrentIndex(temperatureRowOf(main_.dlytmp));
    ComboBox2->setCurrentIndex(units::delayUnitRowOf(main_.dlyunit));
}

void DelaySetupWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show the window system sends itself is spontaneous and keeps the user's unsaved choice;
    // only a show the program asks for reloads Main's values.
    if (!e->spontaneous()) main_.guarded("tempwin show", [this] { showSettings(); });
}

void DelaySetupWindow::PushButton2_Action() {
    // The temperature is converted from its row text, but the unit is stored as the row text
    // itself, so delayUnitRowOf must find that same text again.
    main_.dlytmp = temperatureOf(ComboBox1->currentText());
    main_.dlyunit = ComboBox2->currentText();
    hide();
    // The delays show in the new unit (the delay window marks its row).
    main_.markDisplayOutOfDate();
}

// Accepts without storing anything.
void DelaySetupWindow::closeEvent(QCloseEvent* e) { e->accept(); }

// Escape is routed to close() so it ends in closeEvent, the same as the close box.
void DelaySetupWindow::reject() { close(); }

}  // namespace qv
