/*
 * Shows a refusal's text and decides when it goes: after kStandTicks, or at a step once the
 * program has rested since it was shown. show() queues a rest check on the event loop, and that
 * check is put off past any running wait; drop() removes the text and the pointer note, and
 * clear() or expireIfDue() also restore the wanted status.
 */
#include "model/refusalreason.h"

#include "model/clock.h"
#include "model/main.h"
#include "model/views.h"

namespace qv {

RefusalReason::~RefusalReason() { WaitScope::removeListener(this); }

void RefusalReason::show(const QString& text) {
    text_ = text;
    until_ = clock_->ticks() + kStandTicks;
    restedSinceShown_ = false;
    // A rest check armed for an earlier text must not count for this one.
    WaitScope::removeListener(this);
    queueRestCheck();
    views_->setText(Text::window1Status, text);
    // Where the status line is not shown, the user reads the reason by the pointer.
    const bool note = !views_->isVisible(Win::window1);
    if (note || noteShown_) views_->setRefusalNote(note ? text : QString());
    noteShown_ = note;
}

QString RefusalReason::statusLine(const QString& wanted) {
    wantedStatus_ = wanted;
    asked_ = true;
    // An expired text goes here without rewriting the line, because the returned wanted text does
    // that.
    if (!text_.isEmpty() && clock_->ticks() >= until_) drop();
    return text_.isEmpty() ? wanted : text_;
}

void RefusalReason::stepWentAhead() {
    if (restedSinceShown_) clear();
}

void RefusalReason::drop() {
    if (text_.isEmpty()) return;
    text_.clear();
    restedSinceShown_ = false;
    WaitScope::removeListener(this);
    if (noteShown_) {
        noteShown_ = false;
        views_->setRefusalNote({});
    }
}

void RefusalReason::clear() {
    if (text_.isEmpty()) return;
    drop();
    views_->setText(Text::window1Status, wantedStatus_);
}

void RefusalReason::expireIfDue() {
    if (!text_.isEmpty() && clock_->ticks() >= until_) clear();
}

void RefusalReason::queueRestCheck() {
    QMetaObject::invokeMethod(
        this, [this] { Main::guarded("refusal", [this] { noteRestWhenFree(); }); },
        Qt::QueuedConnection);
}

void RefusalReason::noteRestWhenFree() {
    if (text_.isEmpty() || restedSinceShown_) return;
    if (WaitScope::depth() > 0) {
        WaitScope::removeListener(this);
        // Checked again from the event loop after the outermost wait ends, once the code that
        // waited has returned.
        WaitScope::onOutermostEnd(this, [this] {
            WaitScope::removeListener(this);
            queueRestCheck();
        });
        return;
    }
    restedSinceShown_ = true;
}

}  // namespace qv
