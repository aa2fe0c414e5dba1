#include "security/logon.h"

#include "model/main.h"
#include "protocol/fixedframes.h"
#include "protocol/frame.h"
#include "security/access.h"

namespace qv {

LogOn::LogOn(Main& main) : main_(main) {}

QString LogOn::mismatchMessage() {
    return QStringLiteral("Password entered is different from the device");
}

QString LogOn::masterTitle() { return QStringLiteral("Device List {Master}"); }

void LogOn::sendunlock(Int32 n) {
    const QByteArray frame = proto::unlock(n);
    if (!frame.isEmpty()) main_.senddevicestring(n, proto::withTrailer(frame));
}

Applied LogOn::evaluate_enter(const QString& typed) {
    // While a sequence runs (a firmware upload above all) the log-on neither sends nor
    // changes the engine's mode: it is refused, the window stays open. Its unlock frames wait
    // and let events run: the step is held until the last one has gone.
    const Main::UserStep step(main_);
    if (!step) return Applied::refused(main_.refusalText());
    const Int32 current = main_.curdev;
    if (!main_.dev.inBounds(current) || !passwordMatches(main_.dev.at(current), typed)) {
        main_.prompts().message(mismatchMessage());
        return Applied::invalid(mismatchMessage());
    }

    Views& views = main_.views();
    views.hide(Win::logonwindow);
    main_.dev.at(current).loggedon = 1;
    // Each send may wait and let other events run: records are looked up afresh every time.
    for (int n = 0; n < main_.deviceCount(); ++n) {
        device& d = main_.dev.at(n);
        if (n != current && hasPassword(d) && !passwordMatches(d, typed)) continue;
        d.loggedon = 1;
        sendunlock(n);
    }
    main_.mode = modeidle;
    followLogOnState(main_);
    views.close(Win::window1);
    views.showAt(Win::window1, 230, 38);
    // What the locks held back is open now in every window.
    main_.markOutOfDate(current, Content::all);
    views.setText(Text::devlistTitle, masterTitle());
    return Applied::done();
}

}  // namespace qv
