#include "app/backdrop.h"

#include <QCloseEvent>

#include "model/main.h"

namespace qv {

MainBackdrop::MainBackdrop(Main& main, QWidget* parent) : QMainWindow(parent), main_(main) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Untitled"));
    resize(884, 614);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setCentralWidget(new QWidget(this));
    // A quit that the user declined after the window had gone (its question came once a wait
    // was over) brings the window back.
    connect(&main_, &Main::quitDeclined, this, [this] {
        if (!isVisible()) show();
    });
}

void MainBackdrop::closeEvent(QCloseEvent* event) {
    bool quits = true;
    main_.guarded("Main close", [this, &quits] { quits = main_.Event_Close(); });
    // No to the quit's question: the window stays.
    if (quits)
        event->accept();
    else
        event->ignore();
}

}  // namespace qv
