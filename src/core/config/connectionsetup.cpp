#include "config/connectionsetup.h"

#include "comm/links.h"  // ports are named and tried as the engine's own serial links do it
#include "model/main.h"

namespace qv {

namespace {

// The name a serial port object gives a port, so that "/dev/ttyS0" and "ttyS0" compare equal.
QString normalisedPortName(const QString& name) {
    SerialLink link;
    link.setPort(name);
    return link.port();
}

}  // namespace

ConnectionSetup::ConnectionSetup(Main& main) : main_(main), opener_(&openAndClose) {}

bool ConnectionSetup::openAndClose(const QString& name) {
    SerialLink link;
    link.setPort(name);
    const bool opened = link.open();
    link.close();
    return opened;
}

ConnectionDetails ConnectionSetup::details(int n) const {
    ConnectionDetails d;
    d.octets = {QString::number(main_.ip1.at(n)), QString::number(main_.ip2.at(n)),
                QString::number(main_.ip3.at(n)), QString::number(main_.ip4.at(n))};
    d.port = main_.comprt.at(n);
    d.online = main_.isOnline(n);
    return d;
}

std::optional<Int32> ConnectionSetup::octet(const QString& text) {
    QStringView t = QStringView(text).trimmed();
    // Leading zeros are read as the number they write: "0127" is 127.
    while (t.size() > 1 && t.front() == QLatin1Char('0')) t = t.sliced(1);
    if (t.isEmpty() || t.size() > 3) return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const Int32 v = t.toInt();
    if (v > 255) return std::nullopt;
    return v;
}

QString ConnectionSetup::octetMessage(int n, const QString& text) {
    return QStringLiteral(
               "The IP address of device %1 is not valid: \"%2\" is not a number "
               "from 0 to 255.")
        .arg(n + 1)
        .arg(text);
}

QString ConnectionSetup::check(int n, const ConnectionDetails& d, int comtyp) const {
    if (n < 0 || n >= Main::kMaxDevices) throwOutOfRange(n, Main::kMaxDevices - 1);
    if (comtyp != 1) return {};
    for (const QString& text : d.octets)
        if (!octet(text)) return octetMessage(n, text);
    return {};
}

bool ConnectionSetup::changes(int n, int devices, const ConnectionDetails& d) const {
    const Checked<Int32, 16>* const tables[4] = {&main_.ip1, &main_.ip2, &main_.ip3, &main_.ip4};
    for (int k = 0; k < 4; ++k)
        if (const auto v = octet(d.octets[static_cast<size_t>(k)]); v && *v != tables[k]->at(n))
            return true;
    const int rows = static_cast<int>(main_.serialPorts().ports().size());
    if (d.port >= 0 && d.port < rows && d.port != main_.comprt.at(n)) return true;
    if (d.online != main_.isOnline(n)) return true;
    return qBound(1, devices, Main::kMaxDevices) != main_.numdevices;
}

void ConnectionSetup::storeChecked(int n, int devices, const ConnectionDetails& d) {
    const auto before = main_.deviceAddresses();
    Checked<Int32, 16>* const tables[4] = {&main_.ip1, &main_.ip2, &main_.ip3, &main_.ip4};
    for (int k = 0; k < 4; ++k)
        if (const auto v = octet(d.octets[static_cast<size_t>(k)])) tables[k]->at(n) = *v;
    const int rows = static_cast<int>(main_.serialPorts().ports().size());
    if (d.port >= 0 && d.port < rows) main_.comprt.at(n) = d.port;
    main_.online.at(n) = d.online ? 1 : 0;
    main_.numdevices = qBound(1, devices, Main::kMaxDevices);
    // A connected device now at another address is not connected until it is read there.
    main_.dropMovedDevices(before);
}

Applied ConnectionSetup::store(int n, int devices, const ConnectionDetails& d, int comtyp) {
    const QString why = check(n, d, comtyp);
    if (!why.isEmpty()) return Applied::invalid(why);
    // Details as they are stored already change nothing, also while a sequence runs.
    if (!changes(n, devices, d)) return Applied::done();
    // A change is stored as OK stores it: never under a running sequence, whose device it
    // could move away (a transfer would lose its link).
    Main::SequenceScope scope(main_, Sequence::connectionSetup);
    if (!scope) return Applied::refused(main_.refusalText());
    storeChecked(n, devices, d);
    return Applied::done();
}

Applied ConnectionSetup::apply(int n, int devices, const ConnectionDetails& d, int comtyp) {
    Main::SequenceScope scope(main_, Sequence::connectionSetup);
    if (!scope) return Applied::refused(main_.refusalText());
    const int type = comtyp == 1 ? 1 : 0;
    const QString why = check(n, d, type);
    if (!why.isEmpty()) return Applied::invalid(why);
    storeChecked(n, devices, d);
    main_.comtyp = type;
    main_.configFiles().writeconfig();
    return Applied::done();
}

QStringList ConnectionSetup::portRows(bool probe) const {
    const QStringList names = main_.serialPorts().ports();
    // Ports that the program's own links hold open are ours: they are listed as available
    // and never opened a second time.
    QStringList held;
    for (const SerialLink* link : {&main_.Serial1, &main_.Serial2})
        if (link->isOpen()) held << link->port();

    QStringList rows;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        bool available = true;
        if (probe && !held.contains(normalisedPortName(name))) available = opener_(name);
        rows << (available ? QStringLiteral("%1 %2").arg(i).arg(name)
                           : QStringLiteral("%1 not available: %2").arg(i).arg(name));
    }
    return rows;
}

}  // namespace qv
