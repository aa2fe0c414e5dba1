// Command frames. (Built out with the command code tables.)
#include "model/main.h"

namespace qv {

QByteArray Main::fillvalue(Int32, const QString&, Int32, Int32, Int32, Int32, Int32) {
    return {};
}

void Main::writerqst(const QString&, Int32, Int32, Int32, Int32, Int32) {}

Int32 Main::checksum(const QByteArray& s) {
    int sum = 0;
    for (char c : s) sum += static_cast<unsigned char>(c);
    return (sum % 256) % 96 + 32;
}

}  // namespace qv
