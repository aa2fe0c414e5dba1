#include "presets/elementframes.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "config/devicesettings.h"
#include "editor/channeledit.h"
#include "protocol/frame.h"
#include "units/valuepanel.h"

namespace qv::presetframes {

namespace {

enum Side { Both, InputsOnly, OutputsOnly };

// The device steps of a value panel's edit type (the ratio's slider runs one above its step).
ValueRange panelSteps(int type) {
    const units::PanelRange r = units::panelRange(type);
    const int shift = units::sliderPosition(type, 0);
    return {r.minimum - shift, r.maximum - shift};
}

ValueRange listSteps(editor::ChoiceList l) { return {0, editor::listRows(l) - 1}; }

// What three value digits carry: the meter readings and the FIR taps, which no editor sets.
ValueRange threeDigits() { return {0, proto::fieldMax(3)}; }

struct ElementKind {
    const char* code;
    int values;  // the most values a line may carry
    int stored;  // slots the device record keeps
    Side side;
    // A code written in another letter case is taken for this element. Only "EQB0" and
    // "EQb0" share their letters: such a code is the bypass EQb0, as the reply parser reads
    // it too, and "EQB0" is the band width in its exact spelling alone.
    bool caseless;
    ValueRange range;
};

// The elements of the format, each in the processor's spelling.
const std::vector<ElementKind>& kinds() {
    using namespace units;
    using editor::ChoiceList;
    const ValueRange onOff{0, 1};
    static const std::vector<ElementKind> table = {
        // The name codes: what one digit carries, as the wire does (a code past the character
        // table shows as nothing, but comes back as it went).
        {"NCH0", 6, 6, Both, true, {0, proto::fieldMax(1)}},
        {"MUT0", 1, 1, Both, true, onOff},
        {"MTR0", 2, 0, Both, true, threeDigits()},
        {"MIC0", 1, 1, InputsOnly, true, {0, MicrophoneSetup::kGainSteps - 1}},
        {"LVL0", 1, 1, Both, true, panelSteps(editGain)},
        {"POL0", 1, 1, Both, true, onOff},
        {"DLY3", 1, 1, Both, true, panelSteps(editDelay)},
        {"EQT0", 8, 8, Both, true, listSteps(ChoiceList::peqType)},
        {"EQF0", 8, 8, Both, true, panelSteps(editPeqFrequency)},
        {"EQL0", 8, 8, Both, true, panelSteps(editPeqLevel)},
        {"EQB0", 8, 8, Both, false, panelSteps(editPeqBandwidth)},
        {"EQb0", 8, 8, Both, true, onOff},
        {"EQL1", 31, 32, InputsOnly, true, panelSteps(editGeqLevel)},
        {"EQb1", 1, 1, InputsOnly, true, onOff},
        {"CMT0", 1, 1, InputsOnly, true, panelSteps(editCompThreshold)},
        {"CMA0", 1, 1, InputsOnly, true, panelSteps(editCompAttack)},
        {"CMR0", 1, 1, InputsOnly, true, listSteps(ChoiceList::release)},
        {"CMX0", 1, 1, InputsOnly, true, panelSteps(editCompRatio)},
        {"XRT0", 2, 2, Both, true, listSteps(ChoiceList::xoverType)},
        {"XRF0", 2, 2, Both, true, panelSteps(editXoverHighFrequency)},
        {"XRS0", 2, 2, Both, true, listSteps(ChoiceList::xoverSlope)},
        {"LMT0", 1, 1, OutputsOnly, true, panelSteps(editLimThreshold)},
        {"LMA0", 1, 1, OutputsOnly, true, panelSteps(editLimAttack)},
        {"LMR0", 1, 1, OutputsOnly, true, listSteps(ChoiceList::release)},
        {"MIX0", 8, 8, OutputsOnly, true, panelSteps(editMixLevel)},
        {"XFE0", 2, 2, OutputsOnly, true, listSteps(ChoiceList::firType)},
        {"XFF0", 2, 2, OutputsOnly, true, panelSteps(editFirHighFrequency)},
        {"XTP0", 2, 0, OutputsOnly, true, threeDigits()},
    };
    return table;
}

// A four-character code as one number, so that finding it in the table is one comparison an
// element (a download looks a code up for every line and every value it stores). The
// spellings are ASCII letters and digits, so ASCII case folding is all there is to it.
quint32 packed(QByteArrayView code, bool folded) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) {
        char c = code[i];
        if (folded && c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
        v = v << 8 | quint8(c);
    }
    return v;
}

struct PackedKinds {
    std::vector<quint32> exact, folded;
};

const PackedKinds& packedKinds() {
    static const PackedKinds table = [] {
        PackedKinds t;
        for (const ElementKind& k : kinds()) {
            t.exact.push_back(packed(k.code, false));
            t.folded.push_back(packed(k.code, true));
        }
        return t;
    }();
    return table;
}

// The element a code names: its exact spelling, or else the element that takes it in another
// letter case.
const ElementKind* kindOf(QByteArrayView code, bool* respelled = nullptr) {
    if (respelled) *respelled = false;
    if (code.size() != 4) return nullptr;
    const PackedKinds& table = packedKinds();
    const quint32 exact = packed(code, false);
    for (size_t i = 0; i < table.exact.size(); ++i)
        if (table.exact[i] == exact) return &kinds()[i];
    const quint32 folded = packed(code, true);
    for (size_t i = 0; i < table.folded.size(); ++i) {
        if (!kinds()[i].caseless || table.folded[i] != folded) continue;
        if (respelled) *respelled = true;
        return &kinds()[i];
    }
    return nullptr;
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
    e.code = QByteArray::fromRawData(kind->code, 4);  // the table's text lives as long as the program
    e.respelled = respelled;
    e.values.reserve(text.count(',') + 1);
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

ValueRange valueRange(QByteArrayView code) {
    const ElementKind* kind = kindOf(code);
    return kind ? kind->range : threeDigits();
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
    out.reserve(16 + e.values.size() * 6);  // a frame's head and code, then up to six a value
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
        proto::appendValueDigits(out, v, width);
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
