#pragma once
// Why a step of the user's was refused, said by the pointer when the overview's status line
// is not shown: a small note like a tool tip over the control that was refused. It neither
// takes the keyboard nor the mouse, and stays until the engine takes it away (the refusal's
// time is over, or the user's next step goes ahead), whatever the user clicks meanwhile.

#include <QLabel>

namespace qv {

class RefusalNote : public QLabel {
  public:
    RefusalNote();
    // Shows `text` by the pointer, or under the control that has the keyboard when the
    // pointer is over none of the program's windows; an empty text hides the note.
    void say(const QString& text);
    // A dialog that says `text` itself, at its foot: a note saying the same goes.
    static void dismiss(const QString& text);
};

}  // namespace qv
