#include "setup/linkgroups.h"

#include <QTextBoundaryFinder>

#include "config/filetext.h"

namespace qv {

QString linkName(const QString& typed) {
    QString kept;
    kept.reserve(typed.size());
    for (QChar c : typed)
        if (fileCarries(c, true)) kept.append(c);
    if (kept.size() <= kLinkNameLength) return kept;
    // The last character boundary that leaves at most kLinkNameLength code units.
    QTextBoundaryFinder bounds(QTextBoundaryFinder::Grapheme, kept);
    bounds.setPosition(kLinkNameLength);
    if (!bounds.isAtBoundary()) bounds.toPreviousBoundary();
    return kept.left(qMax<qsizetype>(0, bounds.position()));
}

}  // namespace qv
