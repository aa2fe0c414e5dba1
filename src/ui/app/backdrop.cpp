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
}

void MainBackdrop::closeEvent(QCloseEvent* event) {
    main_.guarded("Main close", [this] { main_.Event_Close(); });
    event->accept();
}

}  // namespace qv
