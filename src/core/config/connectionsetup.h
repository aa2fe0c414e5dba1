#pragma once
// What the connection set-up window does that is not widget work: reading a device's
// connection details out of Main, checking and storing them back, and listing the serial
// ports with whether each can be opened.
//
// The port probe never uses Main's own links: it opens each port with a port object of its
// own, passes over the ports that Main's links hold open (they are ours, so available), and
// is not run at all while the connection type is Ethernet.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "model/applied.h"
#include "model/records.h"

namespace qv {

class Main;

// One device's details as the window shows and edits them.
struct ConnectionDetails {
    std::array<QString, 4> octets;  // the texts of the four address fields
    // Row of the serial port list; a number that names no row keeps what the device had.
    Int32 port = -1;
    bool online = true;
};

class ConnectionSetup {
  public:
    // Tries to open the named serial port and closes it again; true when it opened.
    using PortOpener = std::function<bool(const QString& name)>;

    explicit ConnectionSetup(Main& main);

    // The default opener: a serial port object of the probe's own.
    static bool openAndClose(const QString& name);
    void setPortOpener(PortOpener opener) { opener_ = std::move(opener); }

    // Device n's details as Main holds them (n = 0..15).
    ConnectionDetails details(int n) const;

    // An address field's number: a whole number 0..255 in decimal (spaces around it and
    // zeros before it allowed: "0127" is 127), or nothing.
    static std::optional<Int32> octet(const QString& text);

    // Why the details cannot be stored into device n, or empty when they can. Address fields
    // are checked when the connection type `comtyp` is Ethernet (1); with a serial
    // connection they are not in use, and a field that holds no valid number leaves the
    // device's octet as it was.
    QString check(int n, const ConnectionDetails& d, int comtyp) const;

    // Whether storing the details into device n (and `devices` as the number of devices)
    // would change anything Main holds. Changes nothing.
    bool changes(int n, int devices, const ConnectionDetails& d) const;

    // Stores device n's details and the number of devices (1..16). Stores nothing when
    // check() finds them invalid (its text the reason), or when they change something while
    // another of the engine's sequences runs or another step's sends wait (refused by the
    // engine's gate, as apply() is). A connected device given another address is marked not
    // connected (Main::dropMovedDevices).
    Applied store(int n, int devices, const ConnectionDetails& d, int comtyp);

    // "OK": stores device n's details, the number of devices and the connection type, then
    // rewrites the settings file. Stores nothing when the details are invalid, or when the
    // engine's gate refuses it (a connect sequence, a transfer, an upload runs, or another
    // step's sends wait). The engine goes on over the link it connected with until the next
    // Synchronize, so a new type never cuts off the devices connected now.
    Applied apply(int n, int devices, const ConnectionDetails& d, int comtyp);

    // The rows of the serial port list, row i for port i of the system's list: with
    // `probe`, "i name" for a port that opens and "i not available: name" for one that does
    // not; without, "i name" for every port and nothing is opened.
    QStringList portRows(bool probe) const;

    static QString octetMessage(int n, const QString& text);

  private:
    // Stores details that check() has accepted.
    void storeChecked(int n, int devices, const ConnectionDetails& d);
    Main& main_;
    PortOpener opener_;
};

}  // namespace qv
