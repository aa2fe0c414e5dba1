// Whether the current device answers: a polled device that sends no reply block for the
// silent limit is shown as not answering until its next block. The request pump watches the
// silence on every tick; the reply parser tells each block that comes.
#include "comm/links.h"
#include "model/main.h"

namespace qv {

namespace {
// Made once: every reply block compares the status with it.
const QString& noAnswerText() {
    static const QString text = offLineText(LinkFault::noAnswer);
    return text;
}
}  // namespace

bool Main::notAnswering(int d) const {
    return DeviceArray::inBounds(d) && dev.at(d).connected == 1 &&
           dev.at(d).msgbar.get() == noAnswerText();
}

// A connected current device that is polled and has sent no reply block for the silent limit
// is shown as not answering, on the status line and in its device list row; its next reply
// shows it answering again (afterBlock). Polls and edits still go out.
void Main::watchAnswers() {
    const qint64 now = clock().ticks();
    const bool polled =
        (mode == modeidle || mode == modeedit) && dev.inBounds(curdev) && cur().connected == 1;
    if (!polled) {
        lastAnswerAt_ = now;  // the count starts when polling does
        return;
    }
    if (now - lastAnswerAt_ < kSilentLimitTicks || notAnswering(curdev)) return;
    showCurrentStatus(noAnswerText());
    setDeviceRow(curdev, DeviceRow::notConnected);
    // Its last readings are old: the meters show no level until it answers them again.
    metersLive_.at(size_t(curdev)) = false;
    refreshMeterDisplays();
}

// A reply block came from the current device: the silence count starts again, and a device
// shown as not answering is shown answering.
void Main::answerSeen() {
    lastAnswerAt_ = clock().ticks();
    if (!notAnswering(curdev)) return;
    showCurrentStatus(connectedText());
    setDeviceRow(curdev, DeviceRow::connected);
}

void Main::showCurrentStatus(const QString& text) {
    cur().msgbar.set(text);
    showDeviceStatus();
}

}  // namespace qv
