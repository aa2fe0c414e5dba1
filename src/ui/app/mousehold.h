#pragma once
// A control that the user holds with the mouse (a slider, a fader, the response graph), and
// the one rule by which every such hold ends.

#include <QWidget>
#include <functional>

namespace qv {

class Main;
class Binding;

// What a left-button press on a control whose mouse its window handles comes to.
enum class Press {
    passed,  // not taken: it reaches the control as usual
    taken,   // taken, and nothing begins (a lock, a refused step): the control stays as it is
    held,    // taken, and the user holds the control: its moves and its end follow
};

// A control whose mouse its window handles: a slider, a fader or the graph that the user
// holds with the mouse. `press` (x, y) says what a left-button press comes to. A press taken
// does not reach the control (a slider does not move by itself). While the control is held,
// every move with the button down goes to `drag`, and the hold's end to `release`, once.
// Positions are pixels from the control's top-left corner. The control never reacts to the
// mouse wheel by itself.
//
// The one rule of every control held with the mouse: a hold ends as its release would, at
// its last position, also when its release cannot come: the window blocked by a box (a
// message that opens while the button is down) or deactivated, the mouse grab lost, the
// control hidden (its panel or window closed), or the button found up (a move or a click
// anywhere without it). (A loss seen inside Qt's own work, a box being shown or a window
// being hidden, ends the hold at the next turn of the event loop.) Either way the program first leaves drag mode (Main::fadermode 0, so
// that the step reaches linked channels and the processor's reports land again), the
// control's `binding` lets go (it follows the record again), and then `release` makes the
// window's step, once: the last value entered, through the one gate, as the release makes
// it. A move with no button down afterwards sends nothing. When the control's binding opens
// afresh on another target during the hold, the hold ends without `release`: nothing held
// for one target is sent to another. A control destroyed while held leaves drag mode.
struct MouseHandlers {
    std::function<Press(int x, int y)> press;
    std::function<void(int x, int y)> drag;
    std::function<void(int x, int y)> release;
    Binding* binding = nullptr;  // what the control shows: held while the hold lasts
};
void takeMouse(Main& main, QWidget* control, MouseHandlers handlers);

}  // namespace qv
