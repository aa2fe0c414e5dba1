#pragma once
// Editing on the response graph with the mouse, without its widget: which target a press
// takes, which cursor the pointer shows, what each drag step stores and queues, and the
// final value that the release sends with link propagation. The canvas only routes its
// mouse events here and shows the cursor and the readout box it is told.
//
// The targets are those of the selected channel (Main::chnlselect) of the current device:
// the PEQ band centres, the crossover points and, on an input, the GEQ band under the
// pointer (point targets, Main::fadermode 1), and the width handles of the PEQ band or the
// slope handles of the crossover side that an earlier press selected (handle targets,
// fadermode 2). Positions come from the device record and from the geometry of the graph's
// last drawing (ResponseGraph); a target responds when the pointer's row and column both
// lie less than 10 pixels from it.
//
// A target is taken, shown with its cursor and changed only while its section is unlocked
// for the user (Main::locked); a lock that arrives during a drag ends the drag. Drag steps
// store into the record and queue for the current device only: Main::writerqst passes a
// change on to linked channels while fadermode is 0, which only the release sets.

#include <QPoint>
#include <QString>
#include <vector>

#include "model/records.h"

namespace qv {
class Main;
}

namespace qv::graph {

class ResponseGraph;

// The graph's cursors: the standard pointer and three arrows.
enum class Cursor { pointer, eastWest, northSouth, fourWay };

enum class Target { none, peqCentre, crossover, geqBand, widthHandle, slopeHandle };

// What happens to the readout box (BevelButton1 with its text Text2).
struct Readout {
    enum class Change { keep, show, move, hide };
    Change change = Change::keep;
    QPoint at;       // left and top edge (show, move)
    int height = 0;  // show only: one line 14, two lines 28
    QString text;    // show, move
    bool operator==(const Readout&) const = default;
};

// One parameter command for the current device, as Main::writerqst takes it. `joinsNext`:
// it goes out right behind the next command, the two queued together in one frame (a PEQ
// band centre's frequency behind its level).
struct GraphCommand {
    QString code;
    Int32 ch = 0;  // within the side
    Int32 io = 0;
    Int32 idx = 0;
    Int32 value = 0;
    bool joinsNext = false;
    bool operator==(const GraphCommand&) const = default;
};

class GraphMouse {
  public:
    GraphMouse(Main& main, ResponseGraph& graph);

    // ---- mappings of the hit test and the drag ----
    // Column of a PEQ band centre or crossover point of raw frequency `raw` (Hz - 20).
    static Int32 frequencyColumn(Int32 raw);
    // Raw frequency at column `x` of that mapping (not limited).
    static Int32 frequencyAtColumn(double x);
    // Row of a raw PEQ or GEQ level (0.25 dB steps) on the last drawing's level axis.
    Int32 levelRow(Int32 raw) const;
    // Raw level at row `y`, limited to 0..180.
    Int32 levelAtRow(int y) const;
    // GEQ band (0-30) tested at column `x`, and the column of its centre.
    static Int32 geqBandAt(int x);
    static double geqCentre(Int32 band) { return 29.5 * band + 35; }
    // Raw bandwidth (2..359) of a width handle `distance` pixels from its band's column.
    Int32 bandwidthAt(int distance) const;
    // Slope index (0..7) of a slope handle `distance` pixels from its crossover column.
    static Int32 slopeAt(int distance);
    static bool near(double a, double b);

    // ---- the handlers ----
    // What a press at (x, y) takes, without changing anything: the target, its band or
    // side (`index`), and the column the readout box is placed from.
    struct Hit {
        Target target = Target::none;
        Int32 index = -1;
        Int32 column = 0;
        bool operator==(const Hit&) const = default;
    };
    Hit hitTest(int x, int y) const;

    struct Press {
        Target target = Target::none;
        Cursor cursor = Cursor::pointer;
        Readout box;
    };
    // Takes the target under (x, y): the selection, the drag kind and the readout.
    Press press(int x, int y);

    // The cursor for the pointer at (x, y) with no button held. Changes nothing.
    Cursor hover(int x, int y) const;

    struct Step {
        bool ended = false;  // the drag ended here (a lock came): pointer and box hidden
        Readout box;
    };
    // One drag step at (x, y): stores the value there and queues it when the pointer moved.
    Step drag(int x, int y);

    // The release: the drag ends and the held target's value, read back from the record, is
    // returned for queueing with link propagation (queue()). Nothing when nothing is held or
    // its section has been locked meanwhile.
    std::vector<GraphCommand> release();

    // The target a drag step changes now: none unless a press took one and no release,
    // lock or loss has ended the drag since.
    Target held() const;

    // The editor's activation (ResponseGraph::activate): nothing stays selected on the graph,
    // except what a drag under way holds. A press that activates the window is a press like
    // any other: the band or crossover side it has just taken stays taken.
    void activate();

    // Queues the commands for the current device, in order, as Main::writerqst does: when
    // Main::fadermode is 0 as the call begins, each also goes to the linked channels, after
    // all of them are queued (whatever sets fadermode during those sends' waits). Touches
    // nothing but `m`, so the caller may be gone when a link propagation's wait returns.
    static void queue(Main& m, const std::vector<GraphCommand>& commands);

  private:
    bool drawn() const;
    bool sectionOpen(Target t) const;
    bool stillEditable(Target t) const;
    Hit handleHit(int x, int y) const;
    Hit centreHit(int x, int y) const;
    void endDrag();
    Step dragGeq(int x, int y, bool moved);
    Step dragPeqCentre(int x, int y, bool moved);
    Step dragCrossover(int x, int y, bool moved);
    Step dragWidth(int x, int y, bool moved);
    Step dragSlope(int x, int y, bool moved);
    void store(const GraphCommand& c);

    Main& main_;
    ResponseGraph& graph_;
    bool dragging_ = false;  // a press took a target and its drag has not ended
    Int32 heldKind_ = 0;    // the drag kind the press set: 1 point, 2 handle
    Int32 heldDevice_ = -1, heldChannel_ = -1;
};

}  // namespace qv::graph
