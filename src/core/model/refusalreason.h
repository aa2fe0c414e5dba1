#pragma once
// Why a step of the user's was refused, where the user reads it: on the overview's status
// line, or by the pointer when the overview is not shown. The engine's one gate
// (Main::refuseEdit, Main::beginSequence) decides what is refused and says it here; no other
// class keeps a refusal's text. A dialog whose "OK" was refused shows text() at its foot.
//
// The text stands for kStandTicks (a later refusal starts them again), until the user's next
// step that goes ahead, or until the sequence that caused it ends, whichever comes first.
// What else asks for the status line meanwhile (a refresh showing the device's status, a
// sequence's progress) is kept, and shown once the text goes.
//
// A step that goes ahead right after a refusal may still be the one that was running when
// the refusal came (the rest of a link propagation, the rest of a handler that waited): it
// leaves the text. Only once the program has been back at rest since the refusal (no wait
// runs, and the refused handler and the one it ran inside have returned) is a step that goes
// ahead the user's next one, which takes the text away.

#include <QObject>
#include <QString>
#include <optional>

namespace qv {

class Clock;
class Views;

class RefusalReason : public QObject {
  public:
    static constexpr qint64 kStandTicks = 180;  // 3 s

    // Where the text is shown, and the clock its time is told by; both must be set before
    // anything is shown.
    explicit RefusalReason(Views* views = nullptr, Clock* clock = nullptr)
        : views_(views), clock_(clock) {}
    ~RefusalReason() override;
    RefusalReason(const RefusalReason&) = delete;
    RefusalReason& operator=(const RefusalReason&) = delete;
    void setViews(Views* views) { views_ = views; }
    void setClock(Clock* clock) { clock_ = clock; }

    // Says `text` on the status line, and by the pointer while the overview is not shown.
    void show(const QString& text);
    // The text while it stands; empty otherwise.
    QString text() const { return text_; }
    // What the status line shows now: the text while it stands, else what the line was last
    // asked to show; nothing before it was ever asked.
    std::optional<QString> shown() const {
        if (!text_.isEmpty()) return text_;
        if (!asked_) return std::nullopt;
        return wantedStatus_;
    }
    // What the status line shows when `wanted` is asked of it: the text while it stands (its
    // time over, it goes without a word), `wanted` otherwise. `wanted` is kept for when the
    // text goes.
    QString statusLine(const QString& wanted);
    // A step of the user's goes ahead: the text goes when the program has been back at rest
    // since it was shown (the step is the user's next one); otherwise it stays.
    void stepWentAhead();
    // The text goes now, and the line shows what it was last asked to show.
    void clear();
    // The pump's tick: a text whose time is over goes, and the line shows what it was last
    // asked to show.
    void expireIfDue();

  private:
    // The text goes without writing the line (its caller writes it).
    void drop();
    // Notes that the program is back at rest since the text was shown; run from the event
    // loop after the refusal. Inside a wait, the code that waits is still on the stack: it
    // is asked again once the outermost wait has ended and that code has returned.
    void noteRestWhenFree();
    void queueRestCheck();

    Views* views_;
    Clock* clock_;
    QString text_;                   // the text standing; empty when none
    qint64 until_ = 0;               // the tick at which it goes
    bool restedSinceShown_ = false;  // back at rest since it was shown (see above)
    bool noteShown_ = false;         // it is said by the pointer too
    QString wantedStatus_;           // what the status line was last asked to show
    bool asked_ = false;             // it was asked to show something
};

}  // namespace qv
