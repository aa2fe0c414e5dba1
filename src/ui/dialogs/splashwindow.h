#pragma once
// The splash and About window: the maker's logo with one line of text under it. It
// stays up while devices are read and answers Help > About; a click on the logo hides
// it and keeps the instance and its text.

#include <QDialog>
#include <QLabel>

#include "app/windowregistry.h"

namespace qv {

class SplashWindow : public QDialog, public ModelView {
    Q_OBJECT
  public:
    static const QString& waitingText();

    explicit SplashWindow(QWidget* parent = nullptr);

    QWidget* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;

    // Hides the window (the instance and its text stay); false: the click goes on.
    bool Canvas1_MouseDown(int x, int y);

    // ModelView: the splash shows no device value.
    Content shows() const override { return Content::none; }
    void setStaticText(Text t, const QString& text) override;
    // Each time the engine shows the splash it shows the waiting line, also after the
    // same instance showed the About line.
    void beforeShow() override;

  private:
    void setLine(const QString& text);
};

}  // namespace qv
