/*
 * Sets the current processor's password from the password window. apply checks, in order, the
 * engine's gate, that both entries are equal and that the current device exists and is not
 * password-locked. Only then does sendpassword turn the first four characters into codes, write
 * them into the device record and send them in one frame.
 */
#include "security/passwordsetting.h"

#include <array>

#include "model/main.h"
#include "protocol/fixedframes.h"
#include "security/access.h"

namespace qv {

PasswordSetting::PasswordSetting(Main& main) : main_(main) {}

QString PasswordSetting::mismatchMessage() { return QStringLiteral("Passwords are not equal"); }

Applied PasswordSetting::apply(const QString& entry, const QString& confirmation) {
    if (main_.refuseEdit()) return Applied::refused(main_.refusalText());
    if (entry != confirmation) return Applied::invalid(mismatchMessage());
    // inBounds is tested first, so cur() is reached only when there is a current device.
    if (!main_.dev.inBounds(main_.curdev) || passwordLocked(main_.cur())) return Applied::locked();
    sendpassword(entry);
    return Applied::done();
}

void PasswordSetting::sendpassword(const QString& entry) {
    device& d = main_.cur();
    std::array<int, 4> codes{};
    for (int i = 0; i <= 3; ++i) {
        codes[size_t(i)] = Main::asctonum(entry.mid(i, 1));
        d.pwd.at(i) = codes[size_t(i)];
    }
    const QByteArray frame = proto::password(main_.curdev, codes);
    if (!frame.isEmpty()) main_.sendstring(frame);
    main_.sendstr.clear();  // the last frame sent held the password
}

}  // namespace qv
