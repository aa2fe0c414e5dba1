#include "wallpanel/wallpanelprogramwindow.h"

#include <QCloseEvent>
#include <QScopedValueRollback>

#include "model/main.h"
#include "wallpanel/wallpanelsetupwindow.h"

namespace qv {

namespace {

// The panel's address as the window first offers it.
constexpr const char* kDefaultOctets[4] = {"192", "168", "1", "100"};

QLineEdit* field(QWidget* parent, const QString& name, const QString& text, int left, int width) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setFont(standardFont());
    placeInWindow(e, left, 74, width, 22);
    return e;
}

// A button of a group box, placed by its window position.
QPushButton* groupButton(QWidget* parent, const QString& name, const QString& caption, int left,
                         int top, int width) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFont(standardFont());
    b->setAutoDefault(false);
    placeInWindow(b, left, top, width, 20);
    return b;
}

}  // namespace

WallPanelProgramWindow::WallPanelProgramWindow(Main& main, WindowRegistry& registry,
                                               QWidget* parent)
    : GatedDialog(main, "zpltprog", Kind::blockingMinimisable, QStringLiteral("Program Zplate"),
                  QSize(441, 351), parent),
      programmer_(std::make_unique<PanelProgrammer>(main)) {
    GroupBox1 = new QGroupBox(QStringLiteral("Program Zplate (via Ethernet CAT5 only)"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFont(designFont(this));
    placeInWindow(GroupBox1, 20, 14, 401, 132);
    StaticText1 = designLabel(GroupBox1, QStringLiteral("StaticText1"),
                              QStringLiteral("Computer IP:"), 32, 42, 75);
    StaticText1->hide();
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    placeInWindow(ComboBox1, 110, 40, 178, 20);
    ComboBox1->hide();
    StaticText2 = designLabel(GroupBox1, QStringLiteral("StaticText2"),
                              QStringLiteral("Zplate IP:"), 32, 74, 59);
    EditField1 = field(GroupBox1, QStringLiteral("EditField1"), kDefaultOctets[0], 110, 40);
    EditField2 = field(GroupBox1, QStringLiteral("EditField2"), kDefaultOctets[1], 156, 40);
    EditField3 = field(GroupBox1, QStringLiteral("EditField3"), kDefaultOctets[2], 201, 40);
    EditField4 = field(GroupBox1, QStringLiteral("EditField4"), kDefaultOctets[3], 247, 41);
    StaticText3 = designLabel(GroupBox1, QStringLiteral("StaticText3"),
                              QStringLiteral("Device ID:"), 308, 74, 62);
    EditField5 = field(GroupBox1, QStringLiteral("EditField5"), QStringLiteral("32"), 373, 30);
    PushButton1 = groupButton(GroupBox1, QStringLiteral("PushButton1"),
                              QStringLiteral("Program Zplate"), 110, 115, 178);

    GroupBox2 = new QGroupBox(QStringLiteral("Firmware upgrade (via USB only)"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setFont(designFont(this));
    placeInWindow(GroupBox2, 20, 165, 401, 100);
    StaticText4 = designLabel(GroupBox2, QStringLiteral("StaticText4"),
                              QStringLiteral("Comm Port:"), 32, 197, 65);
    PopupMenu1 = new ElidingComboBox(GroupBox2);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setFont(standardFont());
    placeInWindow(PopupMenu1, 162, 195, 80, 20);
    PushButton2 = groupButton(GroupBox2, QStringLiteral("PushButton2"),
                              QStringLiteral("Firmware upgrade"), 109, 229, 178);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 128);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    placeInWindow(ProgressBar1, 20, 277, 401, 20);
    StaticText5 =
        designLabel(this, QStringLiteral("StaticText5"), QStringLiteral("0%"), 20, 300, 21);
    StaticText6 =
        designLabel(this, QStringLiteral("StaticText6"), QStringLiteral("100%"), 388, 300, 33);
    StaticText7 = designLabel(this, QStringLiteral("StaticText7"), QString(), 26, 320, 324);
    PushButton4 = button("PushButton4", QStringLiteral("OK"), {356, 319, 65, 20}, true,
                         [this] { PushButton4_Action(); });
    PushButton4->setFont(standardFont());

    // The image is taken once, when programming starts, from the set-up window as it is
    // then (created hidden with a new set when it has been closed).
    programmer_->source = [&registry] {
        auto* setup = qobject_cast<WallPanelSetupWindow*>(registry.get(Win::Zplate));
        return setup ? setup->panelSource() : PanelSource{};
    };
    connect(programmer_.get(), &PanelProgrammer::statusChanged, StaticText7, &QLabel::setText);
    connect(programmer_.get(), &PanelProgrammer::progressChanged, ProgressBar1,
            &QProgressBar::setValue);
    connect(programmer_.get(), &PanelProgrammer::titleChanged, this, &QWidget::setWindowTitle);
    // The panel took the last block: the window closes, or once the close question that is
    // open has been answered.
    connect(programmer_.get(), &PanelProgrammer::finished, this, [this] {
        if (asking_)
            finishedWhileAsking_ = true;
        else
            close();
    });
    connect(programmer_.get(), &PanelProgrammer::refused, reasonLine, &ReasonLine::say);

    connect(PushButton1, &QPushButton::clicked, this,
            [this] { guarded("zpltprog program", &WallPanelProgramWindow::PushButton1_Action); });
    connect(PushButton2, &QPushButton::clicked, this,
            [this] { guarded("zpltprog firmware", &WallPanelProgramWindow::PushButton2_Action); });
}

WallPanelProgramWindow::~WallPanelProgramWindow() = default;

void WallPanelProgramWindow::guarded(const char* where, void (WallPanelProgramWindow::*handler)()) {
    main_.guarded(where, [this, handler] { (this->*handler)(); });
}

void WallPanelProgramWindow::beforeShow() {
    reasonLine->say({});
    ProgressBar1->setValue(0);
    setupports();
}

void WallPanelProgramWindow::setupports() {
    const QStringList rows = programmer_->setupports();
    PopupMenu1->setRows(rows);
    fitRows(PopupMenu1);  // a size smaller first; a row still too long is elided
    PopupMenu1->setCurrentIndex(-1);
    ComboBox1->clear();
    ComboBox1->addItems(PanelProgrammer::interfaceAddresses());
}

// The transfers' handlers wait (a connect, questions and messages) and may see the window
// closed meanwhile: nothing of the window is touched after them. A refusal says why at the
// window's foot before anything waits.
void WallPanelProgramWindow::PushButton1_Action() {
    reasonLine->say({});
    programmer_->PushButton1_Action(
        {EditField1->text(), EditField2->text(), EditField3->text(), EditField4->text()});
}

void WallPanelProgramWindow::PushButton2_Action() {
    reasonLine->say({});
    programmer_->PushButton2_Action(PopupMenu1->currentIndex());
}

// "OK" closes the serial port: during a firmware upgrade it asks first, as the close box
// does. Programming goes on while the window is hidden.
void WallPanelProgramWindow::PushButton4_Action() {
    if (asking_) return;  // the question that is open decides
    if (programmer_->upgrading() && !mayClose()) return;
    programmer_->PushButton4_Action();
    hide();
}

void WallPanelProgramWindow::reject() {
    guarded("zpltprog Escape", &WallPanelProgramWindow::PushButton4_Action);
}

bool WallPanelProgramWindow::mayClose() {
    if (asking_) return false;
    const QString question = programmer_->closeQuestion();
    if (question.isEmpty()) return true;
    bool yes = false;
    {
        // The question is a wait: the transfer goes on under it and may end meanwhile.
        const QScopedValueRollback<bool> asking(asking_, true);
        finishedWhileAsking_ = false;
        // It follows the transfer as it goes on.
        yes = main_.prompts().askYesNoLive([this] {
            const QString now = programmer_->closeQuestion();
            return now.isEmpty() ? QStringLiteral("The transfer has ended. Close now?") : now;
        });
    }
    if (std::exchange(finishedWhileAsking_, false)) return true;
    if (!yes) return false;
    programmer_->stopByUser();  // (nothing, when it ended meanwhile)
    return true;
}

void WallPanelProgramWindow::closeEvent(QCloseEvent* e) {
    bool close = false;
    main_.guarded("zpltprog close", [&] {
        close = mayClose();
        if (close) programmer_->Event_Close();
    });
    if (close)
        e->accept();
    else
        e->ignore();
}

}  // namespace qv
