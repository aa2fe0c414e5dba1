#pragma once
// What the device set-up, microphone set-up and FIR taps windows do that is not widget
// work: reading the current device's settings out of its record, checking what the user
// chose, storing it and sending it to the processor at once.
//
// Each "OK" checks the device's "System" lock first (the overview's buttons check it too,
// but a handler never relies on a hidden button).

#include <QString>
#include <QStringList>
#include <array>

#include "model/applied.h"
#include "model/records.h"

namespace qv {

class Main;

// The device's name and its own network settings.
class DeviceSetup {
  public:
    static constexpr int kNameLength = 16;
    static constexpr int kOctets = 12;  // address, gateway, subnet mask: 4 octets each
    using Octets = std::array<QString, kOctets>;

    explicit DeviceSetup(Main& main);

    // The name as the field shows it: one character per name code, trailing spaces dropped.
    QString name() const;
    // The octets as decimal texts.
    Octets octets() const;
    // The network ID: the current device's number, counted from 0.
    QString networkId() const;
    // Whether the network settings are edited and sent: only over a serial link.
    bool networkEditable() const;

    // "OK": stores and sends the 16 name characters and, over a serial link, the 12 octets;
    // the engine is left idle. Nothing is stored while a sequence runs (a preset transfer,
    // a firmware upload) or another step's sends wait (refused), nor when an octet is not a
    // whole number 0..255 (invalid, with the message). A device whose "System" lock holds
    // is left unchanged (locked).
    Applied writedevparams(const QString& name, const Octets& octets);

    static QString octetMessage(int n, const QString& text);

  private:
    Main& main_;
};

// Input type, microphone gain and phantom power of the eight inputs.
class MicrophoneSetup {
  public:
    static constexpr int kInputs = 8;
    static constexpr int kGainSteps = 16;  // 0 dB .. 45 dB in 3 dB steps
    struct Input {
        int type = 0;  // 0 line, 1 microphone
        int gain = 0;  // step 0..15
        bool phantom = false;
        bool operator==(const Input&) const = default;
    };
    using Inputs = std::array<Input, kInputs>;

    explicit MicrophoneSetup(Main& main);

    static QStringList typeRows();  // "Line", "Mic"
    static QStringList gainRows();  // "0 dB" .. "45 dB"

    // The stored settings, each held inside its list's rows (a value a processor reported
    // outside them shows as the nearest row).
    Inputs inputs() const;

    // "OK": stores all eight inputs (held inside the rows) and sends the three frames
    // (done) unless the "In-Mic" lock holds (locked: stored, not sent). Nothing is stored
    // while a sequence runs or another step's sends wait (refused), or while the "System"
    // lock holds (locked).
    Applied micsettings(const Inputs& inputs);

  private:
    Main& main_;
};

// The FIR tap counts of the four output pairs.
class FirTaps {
  public:
    static constexpr int kPairs = 4;
    static constexpr int kRows = 24;  // 50 .. 1200 taps
    static constexpr int kMaxTotal = 1600;
    using Rows = std::array<int, kPairs>;  // row k = 50 * (k + 1) taps

    explicit FirTaps(Main& main);

    static QStringList rows();  // "50", "100", .. "1200"
    static int count(int row) { return 50 * (row + 1); }
    static QString totalMessage();
    // True when the four pairs' tap counts together stay within 1600.
    static bool checkmaxtaps(const Rows& rows);

    // The stored rows, each held inside 0..23.
    Rows taps() const;
    // "OK": refuses a total above 1600 (invalid, with the message); otherwise stores the
    // rows and sends them. Nothing is stored while a sequence runs or another step's sends
    // wait (refused). A device whose "System" lock holds is left unchanged (locked).
    Applied apply(const Rows& rows);

  private:
    Main& main_;
};

}  // namespace qv
