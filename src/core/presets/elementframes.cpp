#include "presets/elementframes.h"

#include <algorithm>
#include <limits>

#include "config/devicesettings.h"
#include "editor/channeledit.h"
#include "protocol/frame.h"
#include "units/valuepanel.h"

namespace qv::presetframes {

namespace {

enum Side { Both, InputsOnly, OutputsOnly };

struct ElementKind {
    const char* code;
    int values;  // the most values a line may carry
    int stored;  // slots the device record keeps
    Side side;
};

// The elements of the format, each in the processor's spelling.
constexpr ElementKind kKinds[] = {
    {"NCH0", 6, 6, Both},         {"MUT0", 1, 1, Both},        {"MTR0", 2, 0, Both},
    {"MIC0", 1, 1, InputsOnly},   {"LVL0", 1, 1, Both},        {"POL0", 1, 1, Both},
    {"DLY3", 1, 1, Both},         {"EQT0", 8, 8, Both},        {"EQF0", 8, 8, Both},
    {"EQL0", 8, 8, Both},         {"EQB0", 8, 8, Both},        {"EQb0", 8, 8, Both},
    {"EQL1", 31, 32, InputsOnly}, {"EQb1", 1, 1, InputsOnly},  {"CMT0", 1, 1, InputsOnly},
    {"CMA0", 1, 1, InputsOnly},   {"CMR0", 1, 1, InputsOnly},  {"CMX0", 1, 1, InputsOnly},
    {"XRT0", 2, 2, Both},         {"XRF0", 2, 2, Both},        {"XRS0", 2, 2, Both},
    {"LMT0", 1, 1, OutputsOnly},  {"LMA0", 1, 1, OutputsOnly}, {"LMR0", 1, 1, OutputsOnly},
    {"MIX0", 8, 8, OutputsOnly},  {"XFE0", 2, 2, OutputsOnly}, {"XFF0", 2, 2, OutputsOnly},
    {"XTP0", 2, 0, OutputsOnly},
};

const ElementKind* exactKind(QByteArrayView code) {
    for (const ElementKind& k : kKinds)
        if (code == QByteArrayView(k.code)) return &k;
    return nullptr;
}

// The element a code names: its exact spelling, or else the element that it matches in
// another letter case. Only "EQB0" itself is the band width: any other case of those letters
// fits both it and the bypass EQb0, and is the bypass, as the reply parser reads it too.
const ElementKind* kindOf(QByteArrayView code, bool* respelled = nullptr) {
    if (respelled) *respelled = false;
    if (const ElementKind* k = exactKind(code)) return k;
    const ElementKind* found = nullptr;
    for (const ElementKind& k : kKinds) {
        if (code.compare(QByteArrayView(k.code), Qt::CaseInsensitive) != 0) continue;
        found = found ? exactKind("EQb0") : &k;
    }
    if (found && respelled) *respelled = true;
    return found;
}

bool sameText(QByteArrayView a, const char* b) {
    return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
}

// One value's text: the number it writes (held inside Int32), or for a text that is no
// number the number it begins with (blanks and a sign allowed before the digits), 0 when none.
struct Piece {
    Int32 value = 0;
    bool number = false;
};

Piece valueOf(QByteArrayView piece) {
    qsizetype i = 0;
    while (i < piece.size() && piece[i] == ' ') ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
    const qsizetype firstDigit = i;
    constexpr long long kBeyond = 1LL << 32;  // past either end of Int32
    long long v = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i)
        v = std::min(v * 10 + (piece[i] - '0'), kBeyond);
    const bool digits = i > firstDigit;
    while (i < piece.size() && piece[i] == ' ') ++i;
    const long long held = std::clamp<long long>(
        negative ? -v : v, std::numeric_limits<Int32>::min(), std::numeric_limits<Int32>::max());
    return {static_cast<Int32>(held), digits && i == piece.size()};
}

}  // namespace

std::optional<Element> parseElement(QByteArrayView line, int io) {
    // "<Int_" (5) + code (4) + ">" (1) + values + "</Int_" code ">" (11).
    if (line.size() < 21 || !sameText(line.sliced(1, 4), "Int_")) return std::nullopt;
    bool respelled = false;
    const ElementKind* kind = kindOf(line.sliced(5, 4), &respelled);
    if (!kind) return std::nullopt;
    if ((kind->side == InputsOnly && io != 0) || (kind->side == OutputsOnly && io != 1))
        return std::nullopt;
    const QByteArrayView text = line.sliced(10, line.size() - 21);
    if (text.count(',') + 1 > kind->values) return std::nullopt;

    Element e;
    e.code = QByteArray(kind->code);
    e.respelled = respelled;
    qsizetype from = 0;
    for (;;) {
        const qsizetype comma = text.indexOf(',', from);
        const Piece p = valueOf(text.sliced(from, (comma < 0 ? text.size() : comma) - from));
        if (!p.number) {
            e.notNumber.resize(e.values.size());
            e.notNumber << true;
        }
        e.values << p.value;
        if (comma < 0) break;
        from = comma + 1;
    }
    return e;
}

namespace {

// The device steps of a value panel's edit type (the ratio's slider runs one above its step).
ValueRange panelSteps(int type) {
    const units::PanelRange r = units::panelRange(type);
    const int shift = units::sliderPosition(type, 0);
    return {r.minimum - shift, r.maximum - shift};
}

ValueRange listSteps(editor::ChoiceList l) { return {0, editor::listRows(l) - 1}; }

}  // namespace

ValueRange valueRange(QByteArrayView code) {
    using namespace units;
    using editor::ChoiceList;
    if (code == QByteArrayView("EQB0")) return panelSteps(editPeqBandwidth);
    const ValueRange onOff{0, 1};
    const struct {
        const char* code;
        ValueRange range;
    } table[] = {
        // The name codes: what one digit carries, as the wire does (a code past the character
        // table shows as nothing, but comes back as it went).
        {"NCH0", {0, proto::fieldMax(1)}},
        {"MUT0", onOff},
        {"MIC0", {0, MicrophoneSetup::kGainSteps - 1}},
        {"LVL0", panelSteps(editGain)},
        {"POL0", onOff},
        {"DLY3", panelSteps(editDelay)},
        {"EQT0", listSteps(ChoiceList::peqType)},
        {"EQF0", panelSteps(editPeqFrequency)},
        {"EQL0", panelSteps(editPeqLevel)},
        {"EQB0", onOff},  // any other letter case: the band bypass
        {"EQL1", panelSteps(editGeqLevel)},
        {"EQb1", onOff},
        {"CMT0", panelSteps(editCompThreshold)},
        {"CMA0", panelSteps(editCompAttack)},
        {"CMR0", listSteps(ChoiceList::release)},
        {"CMX0", panelSteps(editCompRatio)},
        {"XRT0", listSteps(ChoiceList::xoverType)},
        {"XRF0", panelSteps(editXoverHighFrequency)},
        {"XRS0", listSteps(ChoiceList::xoverSlope)},
        {"LMT0", panelSteps(editLimThreshold)},
        {"LMA0", panelSteps(editLimAttack)},
        {"LMR0", listSteps(ChoiceList::release)},
        {"MIX0", panelSteps(editMixLevel)},
        {"XFE0", listSteps(ChoiceList::firType)},
        {"XFF0", panelSteps(editFirHighFrequency)},
    };
    for (const auto& row : table)
        if (sameText(code, row.code)) return row.range;
    return {0, proto::fieldMax(3)};
}

int holdToRange(Element& e) {
    const ValueRange r = valueRange(e.code);
    int moved = 0;
    for (qsizetype k = 0; k < e.values.size(); ++k) {
        Int32& v = e.values[k];
        const Int32 held = std::clamp(v, r.lowest, r.highest);
        if (held != v && !(k < e.notNumber.size() && e.notNumber[k])) ++moved;
        v = held;
    }
    return moved;
}

int notNumbers(const Element& e) { return static_cast<int>(e.notNumber.count(true)); }

QByteArray elementRecords(const Element& e, bool startFrame, int dev, int io, int ch) {
    QByteArray out;
    if (startFrame) {
        out += proto::frmstart;
        out += 'W';
        out += proto::frmmark;
    }
    out += proto::cmdmark;
    out += e.code;
    if (startFrame) {
        for (const auto& [tag, number] :
             {std::pair{proto::devtag, dev}, std::pair{proto::iotag, io},
              std::pair{proto::chtag, ch}}) {
            out += tag;
            out += static_cast<char>(proto::clampToField(number, 1) + 32);
        }
    }
    const qsizetype n = e.values.size();
    for (qsizetype k = 0; k < n; ++k) {
        if (n > 1) {
            out += proto::idxtag;
            out += static_cast<char>(k + 32);
        }
        const int v = e.values[k];
        const int width = proto::valueWidth(v);
        out += static_cast<char>(proto::val1tag + width - 1);
        out += proto::valueDigits(v, width);
        out += proto::recend;
    }
    return out;
}

int storedSlots(const QByteArray& code) {
    const ElementKind* kind = kindOf(code);
    return kind ? kind->stored : 0;
}

int elementValues(const QByteArray& code) {
    const ElementKind* kind = kindOf(code);
    return kind ? kind->values : 0;
}

}  // namespace qv::presetframes
