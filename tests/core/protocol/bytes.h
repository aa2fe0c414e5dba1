#pragma once
// Expected frames written as the mix of character codes and text that frame listings use.

#include <QByteArray>
#include <initializer_list>
#include <variant>

namespace qv::test {

using Piece = std::variant<int, const char*>;

inline QByteArray bytes(std::initializer_list<Piece> pieces) {
    QByteArray out;
    for (const Piece& p : pieces) {
        if (std::holds_alternative<int>(p))
            out.append(static_cast<char>(std::get<int>(p)));
        else
            out.append(std::get<const char*>(p));
    }
    return out;
}

// Readable form for failure messages: every byte as its decimal code.
inline std::string codes(const QByteArray& b) {
    std::string s;
    for (char c : b) {
        if (!s.empty()) s += ',';
        s += std::to_string(static_cast<unsigned char>(c));
    }
    return s;
}

}  // namespace qv::test
