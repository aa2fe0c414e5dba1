#pragma once
// The save and print dialog: which channels and which modules of the current device take
// part when its data is saved as a preset file or printed as the settings report. "Select
// all" takes everything; unticked, the channel boxes choose channels and the module boxes
// choose what of each chosen channel is taken. Ok runs the job and hides the dialog; the
// selection stays for its next showing, until its close box ends it.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "app/gateddialog.h"
#include "app/windowregistry.h"
#include "model/records.h"
#include "presets/zdata.h"

namespace qv {

class Main;

class SavePrintWindow : public GatedDialog {
    Q_OBJECT
  public:
    SavePrintWindow(Main& main, WindowRegistry& registry, QWidget* parent = nullptr);

    // The job: 1 print the settings report, 2 save the current data to a preset file.
    Int32 smode = 2;

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // "Select all"
    QGroupBox* GroupBox2 = nullptr;
    QLabel* StaticText1 = nullptr;  // "Inputs"
    QList<QCheckBox*> CheckBox2;    // channel boxes: inputs 0-7, outputs 8-15
    QLabel* StaticText2 = nullptr;  // "Outputs"
    QGroupBox* GroupBox3 = nullptr;
    QList<QCheckBox*> CheckBox3;           // module boxes, in the order of zdata::Module
    QPushButton* PushButton1 = nullptr;    // "Ok"
    QPlainTextEdit* EditField1 = nullptr;  // the last report text; never shown
    // (reasonLine: why "Ok" was refused.)

    void CheckBox1_Action();
    void PushButton1_Action();
    // Titles the dialog by its job and hides the presets window: at each showing and each
    // time the window becomes active.
    void Event_Activate() override;
    // The jobs, on the current device with the selection the boxes hold.
    void savepst();
    void printpst();

    zdata::Selection selection() const;

  private:
    void handle(const char* where, const std::function<void()>& body);

    WindowRegistry& registry_;
};

}  // namespace qv
