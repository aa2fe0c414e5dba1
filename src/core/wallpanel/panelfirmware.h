#pragma once
// The wall panel's firmware image, read from the Intel-HEX file "zplatev2.hex": 128 KiB,
// 0xFF where the file puts nothing, its first three bytes fixed to 12 7C 00, sent to the
// panel's boot loader as 128 blocks of 1024 bytes, each followed by its sum byte.
//
// The file is checked whole before anything is sent: every record's digits, length and
// checksum, the record types, an end record, and every data byte's address inside the
// image. Only data records store bytes; extended address records move the records after
// them as the format means.

#include <QByteArray>
#include <QString>
#include <optional>

namespace qv {

class PanelFirmware {
  public:
    static constexpr int kImageSize = 131072;
    static constexpr int kBlocks = 128;
    static constexpr int kBlockBytes = 1024;
    // Largest file and longest line read: a full image takes about 370 KiB of records of at
    // most 521 characters.
    static constexpr qsizetype kFileCap = 8 * 1024 * 1024;
    static constexpr qsizetype kLineCap = 1024;
    static inline const QString kFileName = QStringLiteral("zplatev2.hex");

    struct Result {
        std::optional<QByteArray> image;  // kImageSize bytes
        QString error;
    };

    static Result parse(const QByteArray& file);
    static Result load(const QString& path);

    // Block k (0..127) of the image with its sum byte: 1025 bytes.
    static QByteArray block(const QByteArray& image, int k);
};

}  // namespace qv
