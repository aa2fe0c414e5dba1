#pragma once
// How far a firmware upgrade got, as its messages say it. A boot loader asks for each block
// once it holds the one before: a block is confirmed when the request after it came, and the
// last block sent without one was on its way when the upgrade stopped.

#include <QString>

namespace qv {

// "5 of 128 blocks sent; block 6 may have been sent only in part" for `confirmed` blocks with
// the next `onItsWay`, or "5 of 128 blocks sent" with none on its way.
QString blocksSentText(int confirmed, bool onItsWay, int total);

}  // namespace qv
