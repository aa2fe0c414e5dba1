#include "app/mousehold.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include "app/binding.h"
#include "model/main.h"

namespace qv {

namespace {

class MouseHold : public QObject {
  public:
    MouseHold(Main& main, QWidget* control, MouseHandlers handlers)
        : QObject(control),
          main_(main),
          control_(control),
          handlers_(std::move(handlers)),
          elsewhere_(*this) {
        control->installEventFilter(this);
    }
    ~MouseHold() override {
        // The control goes while held: nothing can be entered for it any more, but the
        // program does not stay in drag mode.
        if (held_) {
            qApp->removeEventFilter(&elsewhere_);
            main_.fadermode = 0;
        }
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                return pressed(static_cast<QMouseEvent*>(e));
            case QEvent::MouseMove:
                return moved(static_cast<QMouseEvent*>(e));
            case QEvent::MouseButtonRelease:
                return released(static_cast<QMouseEvent*>(e));
            case QEvent::UngrabMouse:
            case QEvent::Hide:
                endSoon();
                return false;
            case QEvent::Wheel:
                return true;
            default:
                return false;
        }
    }

  private:
    // While a hold lasts it watches the whole program for what says its release cannot come.
    class Elsewhere : public QObject {
      public:
        explicit Elsewhere(MouseHold& hold) : hold_(hold) {}

      protected:
        bool eventFilter(QObject* watched, QEvent* e) override {
            hold_.seenElsewhere(watched, e);
            return false;
        }

      private:
        MouseHold& hold_;
    };

    bool pressed(const QMouseEvent* m) {
        if (m->button() != Qt::LeftButton) return held_ || taken_;
        // A left press while held: the release of the hold never came.
        if (held_ && !endStillHere()) return true;
        const QPoint p = m->position().toPoint();
        Press press = Press::passed;
        if (handlers_.press && !run([&] { press = handlers_.press(p.x(), p.y()); }))
            press = Press::taken;
        taken_ = press != Press::passed;
        if (press == Press::held)
            begin(p);
        else
            main_.fadermode = 0;  // no control is held (a press handler that failed began none)
        return taken_;
    }

    bool moved(const QMouseEvent* m) {
        if (!(m->buttons() & Qt::LeftButton)) {
            // The button is up: a release that went elsewhere. The move itself moves nothing.
            taken_ = false;
            end();
            return false;
        }
        if (!held_) return taken_;
        if (dropIfRetargeted()) return true;
        last_ = m->position().toPoint();
        if (handlers_.drag) run([&] { handlers_.drag(last_.x(), last_.y()); });
        return true;
    }

    bool released(const QMouseEvent* m) {
        if (m->button() != Qt::LeftButton) return held_ || taken_;
        const bool taken = taken_;
        taken_ = false;
        if (!held_) return taken;
        last_ = m->position().toPoint();
        end();
        return true;
    }

    void seenElsewhere(QObject* watched, QEvent* e) {
        switch (e->type()) {
            case QEvent::WindowBlocked:
            case QEvent::WindowDeactivate: {
                // A box opened over the control's window, or another window took the pointer
                // and the keyboard: the release goes there, or nowhere.
                const QWidget* window = control_->window();
                if (watched == window || watched == window->windowHandle()) endSoon();
                return;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: {
                auto* w = qobject_cast<QWidget*>(watched);
                if (!w) return;
                const auto* m = static_cast<const QMouseEvent*>(e);
                const bool buttonUp =
                    e->type() == QEvent::MouseMove && !(m->buttons() & Qt::LeftButton);
                // A move with the button up over the control itself: Qt hands it to the
                // application's filters alone where the control does not track the pointer.
                if (w == control_ || control_->isAncestorOf(w)) {
                    if (buttonUp) end();
                    return;
                }
                // The pointer reaches another control with the button up, or a click does:
                // the control held no longer has it. A move with the button still down
                // elsewhere is the hand wandering off the control before the grab takes it.
                if (e->type() != QEvent::MouseMove || buttonUp) end();
                return;
            }
            default:
                return;
        }
    }

    void begin(QPoint at) {
        held_ = true;
        ++serial_;
        last_ = at;
        if (handlers_.binding) handlers_.binding->hold([this] { drop(); });
        qApp->installEventFilter(&elsewhere_);
    }

    // The hold ends without its step: the program leaves drag mode and the control follows
    // the record again.
    void drop() {
        if (!held_) return;
        held_ = false;
        qApp->removeEventFilter(&elsewhere_);
        main_.fadermode = 0;
        if (handlers_.binding) handlers_.binding->letGo();
    }

    // The control's binding opened on another target than the hold began on: its window is
    // told, the binding opens on the new target and ends the hold (drop()), and nothing is sent.
    bool dropIfRetargeted() {
        return handlers_.binding && handlers_.binding->reopenIfRetargeted();
    }

    // The hold ends as its release: out of drag mode first, so that the step the release makes
    // reaches linked channels, then the window's step at the last position.
    void end() {
        if (!held_ || dropIfRetargeted()) return;
        drop();
        if (handlers_.release) run([&] { handlers_.release(last_.x(), last_.y()); });
    }

    // Runs a handler at the edge of Qt's event code; false when it threw.
    bool run(const std::function<void()>& handler) const {
        return Main::guarded(handlers_.where, handler);
    }

    // A release that cannot come, seen inside Qt's own work (a box being shown, a window
    // being hidden or destroyed): the hold ends as its release at the next turn of the event
    // loop, outside that work, unless it has ended by then. A control destroyed meanwhile
    // takes the call with it (its destructor leaves drag mode).
    void endSoon() {
        if (!held_) return;
        QMetaObject::invokeMethod(
            this,
            [this, hold = serial_] {
                if (held_ && hold == serial_) end();
            },
            Qt::QueuedConnection);
    }

    // Ends the hold; false when the control went with the step's wait.
    bool endStillHere() {
        const QPointer<QObject> self(this);
        end();
        return !self.isNull();
    }

    Main& main_;
    QWidget* control_;
    MouseHandlers handlers_;
    Elsewhere elsewhere_;
    bool taken_ = false;  // a press was taken and its release has not come
    bool held_ = false;   // the user holds the control (a press that began a hold)
    QPoint last_;         // the last position of the hold
    quint64 serial_ = 0;  // counts the holds, so that a late end finds only its own
};

}  // namespace

void takeMouse(Main& main, QWidget* control, MouseHandlers handlers) {
    new MouseHold(main, control, std::move(handlers));
}

}  // namespace qv
