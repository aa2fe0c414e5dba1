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
// The one rule of every control held with the mouse, held here: when its release cannot come
// (its window blocked by a box or deactivated, the mouse grab lost, the control hidden, or the
// button found up by a move or a click anywhere), the hold ends as its release would at the
// last position: the last value entered once, reaching linked channels, the program out of
// drag mode, the control following the record again; a move with no button down sends
// nothing. In that order: the program leaves drag mode (Main::fadermode 0, so that the step
// reaches linked channels and the processor's reports land again) and the control's
// `binding` lets go before `release` makes the window's step, once, through the one gate. When
// the gate refuses that step, the hold has ended all the same. A loss seen inside Qt's own work
// (a box being shown, a window being hidden) ends the hold at the next turn of the event loop.
// When the control's binding opens afresh on another target during the hold, the hold ends
// without `release`: nothing held for one target is sent to another. A control destroyed while
// held leaves drag mode.
//
// Each handler runs guarded (Main::guarded, named by `where`): one that throws is logged, and a
// press whose handler throws holds nothing.
struct MouseHandlers {
    const char* where;  // names the control in what a failed handler logs
    std::function<Press(int x, int y)> press;
    std::function<void(int x, int y)> drag;
    std::function<void(int x, int y)> release;
    Binding* binding = nullptr;  // what the control shows: held while the hold lasts
};
void takeMouse(Main& main, QWidget* control, MouseHandlers handlers);

}  // namespace qv
