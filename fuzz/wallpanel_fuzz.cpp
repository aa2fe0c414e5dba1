// The wall panel's inputs: the setup file (ZplFile::parse), the firmware HEX file
// (PanelFirmware::parse) and the panel's acknowledgements (PanelProgrammer::takeIn).
//
// Properties:
// - setup file: what is read writes a file that reads back to the same set and device name,
//   and that file writes again byte for byte; no enabled target read holds "no row" (-1),
//   which the panel image would carry as its record-end byte;
// - HEX file: an image read is 128 KiB and starts 12 7C 00; written out as HEX again it
//   reads back to the same image; each block is its 1024 bytes and their sum byte;
// - acknowledgements: every complete acknowledgement counts once, however the bytes are cut
//   into reads, and the programmer keeps at most the start of one.
//
// Input: one byte choosing the reader (0 setup file, 1 HEX file, 2 acknowledgements; for
// the last, a cut seed follows), then the bytes.
#include <QTcpServer>

#include "fuzz_common.h"
#include "model/main.h"
#include "wallpanel/panelfirmware.h"
#include "wallpanel/panellink.h"
#include "wallpanel/zplfile.h"

using namespace qv;

namespace {

void setupFile(const QByteArray& bytes) {
    const ZplFile::Result first = ZplFile::parse(bytes);
    QV_FUZZ_CHECK(first.contents.has_value() == first.error.isEmpty(),
                  "a setup file is read, or refused with a reason");
    if (!first.contents) return;
    for (const mnustrct& m : first.contents->menus)
        for (int t = 0; t < MenuSet::kTargets; ++t)
            QV_FUZZ_CHECK(!m.enable.at(t) || (m.device.at(t) >= 0 && m.inout.at(t) >= 0 &&
                                              m.channel.at(t) >= 0 && m.aux.at(t) >= 0),
                          "an enabled target names a device, side, channel and aux");
    MenuSet set;
    ZplFile::apply(*first.contents, set);
    QV_FUZZ_CHECK(set.maxmenu + 1 == int(first.contents->menus.size()), "every menu is taken");
    const QByteArray once = ZplFile::text(set, first.contents->deviceName);

    const ZplFile::Result second = ZplFile::parse(once);
    QV_FUZZ_CHECK(second.contents.has_value(), "a written setup file reads back");
    MenuSet again;
    ZplFile::apply(*second.contents, again);
    QV_FUZZ_CHECK(again == set, "the set reads back as it was");
    QV_FUZZ_CHECK(second.contents->deviceName == first.contents->deviceName,
                  "the device name reads back as it was");
    QV_FUZZ_CHECK(ZplFile::text(again, second.contents->deviceName) == once,
                  "read, write, read again settles");
}

// Intel HEX of a whole image: 32-byte data records under extended linear addresses.
QByteArray intelHex(const QByteArray& image) {
    auto record = [](int type, int address, const QByteArray& data) {
        QByteArray r;
        r.append(char(data.size())).append(char(address >> 8)).append(char(address & 0xFF));
        r.append(char(type)).append(data);
        unsigned sum = 0;
        for (char c : r) sum += quint8(c);
        r.append(char((256 - sum % 256) % 256));
        return ":" + r.toHex() + "\n";
    };
    QByteArray out;
    for (qsizetype at = 0; at < image.size(); at += 32) {
        if (at % 65536 == 0) out += record(4, 0, QByteArray(1, '\0') + char(at >> 16));
        out += record(0, int(at & 0xFFFF), image.mid(at, 32));
    }
    return out + record(1, 0, {});
}

void hexFile(const QByteArray& bytes) {
    const PanelFirmware::Result r = PanelFirmware::parse(bytes);
    QV_FUZZ_CHECK(r.image.has_value() == r.error.isEmpty(),
                  "a HEX file is read, or refused with a reason");
    if (!r.image) return;
    const QByteArray& image = *r.image;
    QV_FUZZ_CHECK(image.size() == PanelFirmware::kImageSize, "the image is 128 KiB");
    QV_FUZZ_CHECK(image.startsWith(QByteArray("\x12\x7C\x00", 3)), "the image starts 12 7C 00");
    const PanelFirmware::Result again = PanelFirmware::parse(intelHex(image));
    QV_FUZZ_CHECK(again.image && *again.image == image, "the image written as HEX reads back");
    for (int k = 0; k < PanelFirmware::kBlocks; k += 37) {
        const QByteArray block = PanelFirmware::block(image, k);
        unsigned sum = 0;
        for (int i = 0; i < PanelFirmware::kBlockBytes; ++i) sum += quint8(block[i]);
        QV_FUZZ_CHECK(block.size() == PanelFirmware::kBlockBytes + 1 &&
                          block.left(PanelFirmware::kBlockBytes) ==
                              image.mid(qsizetype(k) * PanelFirmware::kBlockBytes,
                                        PanelFirmware::kBlockBytes),
                      "a block is its part of the image");
        QV_FUZZ_CHECK(quint8(block.back()) == quint8(sum), "a block ends in its sum byte");
    }
}

// Two programmers in the middle of programming a panel: connected once, over loopback, to a
// listener that stands in for the panel. Null when no loopback port could be had.
struct Programmers {
    Main main;
    QTcpServer panel;
    PanelProgrammer whole{main};
    PanelProgrammer pieces{main};
    bool ready = false;

    Programmers() {
        main.Timer1.stop();
        whole.Timer1.stop();
        pieces.Timer1.stop();
        // An address of its own inside 127/8, clear of the tests' fake panels.
        if (!panel.listen(QHostAddress(QStringLiteral("127.81.0.1")), PanelProgrammer::kPanelPort))
            return;
        for (PanelProgrammer* p : {&whole, &pieces}) {
            p->PushButton1_Action({QStringLiteral("127"), QStringLiteral("81"), QStringLiteral("0"),
                                   QStringLiteral("1")});
            p->Timer1.stop();
        }
        ready = whole.programming() && pieces.programming();
    }
};

Programmers* programmers() {
    static Programmers* p = [] {
        auto* made = new Programmers;
        if (!made->ready)
            std::fprintf(stderr,
                         "wallpanel_fuzz: no loopback connection for the "
                         "acknowledgements; that reader is not fuzzed\n");
        return made;
    }();
    return p->ready ? p : nullptr;
}

void acknowledgements(fuzz::Input& in) {
    Programmers* p = programmers();
    if (!p) return;
    fuzz::Cuts cuts(in.byte());
    const QByteArray bytes = in.rest();
    const QByteArray ack("\x02\x06\x03", 3);
    int expected = 0;
    for (qsizetype at = bytes.indexOf(ack); at >= 0; at = bytes.indexOf(ack, at + ack.size()))
        ++expected;
    for (PanelProgrammer* prog : {&p->whole, &p->pieces}) {
        prog->recvd = 0;
        prog->inbuf.clear();
    }
    p->whole.takeIn(bytes);
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype n = cuts.next(8);
        p->pieces.takeIn(bytes.mid(at, n));
        QV_FUZZ_CHECK(p->pieces.inbuf.size() <= 2,
                      "at most the start of an acknowledgement is kept");
        at += n;
    }
    QV_FUZZ_CHECK(p->whole.recvd == expected, "every acknowledgement counts once");
    QV_FUZZ_CHECK(p->pieces.recvd == expected, "every acknowledgement counts once, in pieces");
    QV_FUZZ_CHECK(p->whole.inbuf == p->pieces.inbuf, "kept bytes equal, whole or in pieces");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qv::fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    switch (in.byte() % 3) {
        case 0:
            setupFile(in.rest());
            break;
        case 1:
            hexFile(in.rest());
            break;
        default:
            acknowledgements(in);
            break;
    }
    return 0;
}
