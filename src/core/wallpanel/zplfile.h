#pragma once
// The wall panel setup file (.zpl): the device name, the number of menus and each menu in
// use, as numbered lines of text. It looks like XML but is not (its texts are unescaped and
// padded with "&#x0;" references), so it is written and read line by line, by position.
//
// A file is read whole into a separate set and every field is checked before anything is
// used; a file that fails a check changes nothing and its reason names the line.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>
#include <vector>

#include "wallpanel/menuset.h"

namespace qv {

class ZplFile {
  public:
    static constexpr int kHeaderLines = 4;
    static constexpr int kMenuLines = 25;
    // Longest line read, and largest file: far above anything the writer produces (a full
    // set is about 160 KiB), well below what would strain memory.
    static constexpr qsizetype kLineCap = 128 * 1024;
    static constexpr qsizetype kFileCap = 1024 * 1024;
    static inline const QString kFiller = QStringLiteral("&#x0;");

    // What a valid file holds: the device name and menus 0..count-1.
    struct Contents {
        QString deviceName;
        std::vector<mnustrct> menus;
    };
    // A read: the contents, or why the file was refused.
    struct Result {
        std::optional<Contents> contents;
        QString error;
    };

    // ---- writing ----
    // The whole file for the menus 0..set.maxmenu of `set` and the device name, CR LF lines.
    static QByteArray text(const MenuSet& set, const QString& deviceName);
    // Writes the file whole or not at all; empty on success, else the reason.
    [[nodiscard]] static QString save(const QString& path, const MenuSet& set,
                                      const QString& deviceName);

    // The text followed by its filler to width 16 (savestring) or 1024 (savecommand).
    static QString savestring(const QString& s);
    static QString savecommand(const QString& s);
    // A menu's Enable line and one Target line, indentation included, without line end.
    static QString save_enabled(const mnustrct& m);
    static QString save_target(const mnustrct& m, int t);

    // ---- reading ----
    static Result parse(const QByteArray& bytes);
    static Result read(QIODevice& in);
    static Result load(const QString& path);

    // The text strictly between a line's first ">" and its last "<" (empty when there is
    // no such pair).
    static QString stripheader(const QString& line);
    // The text with every "&#x0;" (any letter case) removed.
    static QString convert(const QString& s);

    // Puts loaded contents into the set: the count, menus 0..count-1 (later menus keep
    // what they hold) and the first menu current.
    static void apply(const Contents& c, MenuSet& set);
};

}  // namespace qv
