// The processor firmware image check (Upgrade > Firmware reads the whole file and checks it
// before the processor is touched).
//
// Properties: an image is taken exactly when it has an image's length and ends in a device
// address of two hex digits; the address the upload announces is those two digits' value;
// the 128 blocks the upload sends are the image's first bytes in order, 2050 each, and the
// upload ends after them.
//
// Input: one option byte (bit 0: a full-length image whose last bytes are the rest of the
// input; bits 1-7: how far past the full length it goes, which makes it too long), then the
// bytes. Without bit 0 the rest is the whole file.
#include <QBuffer>
#include <cstring>

#include "comm/firmware.h"
#include "fuzz_common.h"
#include "model/main.h"

using namespace qv;

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

Main& engine() {
    static Main* m = [] {
        auto* e = new Main;
        e->Timer1.stop();
        return e;
    }();
    return *m;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qv::fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const quint8 opt = in.byte();
    const QByteArray rest = in.rest();
    constexpr qsizetype kSize = FirmwareUpload::kImageSize;
    // One full-length image kept from input to input (half a megabyte each time would be
    // most of the run): the input's bytes go into its tail and out again after the run.
    static QByteArray full(kSize + 127 * 64, '\xFF');
    struct Tail {
        char* at = nullptr;
        qsizetype n = 0;
        ~Tail() {
            if (at) std::memset(at, 0xFF, size_t(n));
        }
    } tail;
    QByteArray image;
    if (opt & 1) {
        const qsizetype length = kSize + (opt >> 1) * 64;
        tail.n = qMin(rest.size(), length);
        tail.at = full.data() + length - tail.n;
        std::memcpy(tail.at, rest.constData() + rest.size() - tail.n, size_t(tail.n));
        image = QByteArray::fromRawData(full.constData(), length);
    } else {
        image = rest;
    }

    const QString problem = FirmwareUpload::imageProblem(image);
    const bool whole = image.size() == kSize;
    const int hi = whole ? hexValue(image[kSize - 2]) : -1;
    const int lo = whole ? hexValue(image[kSize - 1]) : -1;
    const bool valid = hi >= 0 && lo >= 0;
    QV_FUZZ_CHECK(problem.isEmpty() == valid, "an image is taken exactly when it is valid");
    if (!valid) return 0;

    Main& m = engine();
    FirmwareUpload& u = m.firmware();
    u.stream = std::make_unique<QBuffer>(&image);
    u.stream->open(QIODevice::ReadOnly);
    QV_FUZZ_CHECK(u.getdevadr() == hi * 16 + lo, "the announced address is the image's");
    QV_FUZZ_CHECK(u.stream->pos() == 0, "the image is read from its start after the address");
    m.mode = modefirmware;
    u.blockptr = 0;
    for (int k = 0; k < FirmwareUpload::kBlocks; ++k) {
        const QByteArray block = u.getnextblock();
        QV_FUZZ_CHECK(
            block == image.mid(k * FirmwareUpload::kBlockBytes, FirmwareUpload::kBlockBytes),
            "block k is the image's k-th 2050 bytes");
    }
    QV_FUZZ_CHECK(u.getnextblock().isEmpty() && m.mode == modeidle && !u.stream,
                  "the upload ends after the last block");
    return 0;
}
