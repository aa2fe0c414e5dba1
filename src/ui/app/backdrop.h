#pragma once
// Main's full-screen light-grey backdrop under the menu bar. It owns nothing: closing it
// saves the settings, closes the current link and ends the program (after a question while a
// transfer runs).

#include <QMainWindow>

namespace qv {

class Main;

class MainBackdrop : public QMainWindow {
    Q_OBJECT
public:
    explicit MainBackdrop(Main& main, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Main& main_;
};

}  // namespace qv
