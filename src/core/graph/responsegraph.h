#pragma once
// The channel editor's response graph without its widget: the per-channel filter tables in
// graph units, the magnitude and phase curves of one channel per pixel column, the geometry
// of the last drawing, the selection on the graph, and the drawing itself as a scene.
//
// The editor owns one (through its canvas) for as long as it lives. Every drawing reads the
// current device of Main, the selected channel `chnlselect`, the graph switches `plot`, the
// range `plotmax`/`plotmin` and the colours `col`, and clears `plotupd`.

#include <array>
#include <optional>
#include <vector>

#include "graph/graphscene.h"
#include "model/checked.h"
#include "model/records.h"
#include "units/display.h"

namespace qv {
class Main;
}

namespace qv::graph {

// The 31 graphic equaliser band centres in Hz.
inline constexpr Int32 kGeqCentres[31] = {
    20,  25,   32,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
    800, 1000, 1250, 1600, 2000, 2500, 3200, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

class ResponseGraph {
  public:
    static constexpr int kCurveUpper = 1000;  // last index of the curve arrays
    static constexpr int kCanvasWidth = 990;
    static constexpr int kCanvasHeight = 240;

    // Colours of the drawing.
    static constexpr Rgb kGridColour{5, 5, 200};
    static constexpr Rgb kAxisTextColour{200, 200, 200};
    static constexpr Rgb kGeqTextColour{5, 200, 200};
    static constexpr Rgb kMarkColour{190, 250, 190};  // PEQ numbers, handles, crossover marks

    // Range drawn when the stored one has no height (no settings file, a cut file, a list
    // left without a row).
    static constexpr Int32 kFallbackMax = 15;
    static constexpr Int32 kFallbackMin = -30;

    explicit ResponseGraph(Main& main);

    // The size of the canvas the graph is drawn on (990 x 240 in the editor).
    void setCanvasSize(int width, int height);
    int canvasWidth() const { return width_; }
    int canvasHeight() const { return height_; }

    // ---- per-channel tables (rows 0-7 inputs, 8-15 outputs) ----
    // Band columns 0-7 are the PEQ bands, 8-38 the GEQ bands of an input.
    Checked2<Int32, 16, 40> nEQType;
    Checked2<Int32, 16, 40> nEQLevel;  // whole dB
    Checked2<Int32, 16, 40> nEQFreq;   // Hz
    Checked2<double, 16, 40> nEQBand;  // octaves
    Checked2<Int32, 16, 40> nEQBypass;
    Checked<Int32, 31> ngeqfreq;  // GEQ band centres in Hz, 0-30 used
    // Crossover and FIR pairs (column 0 the high-pass side, 1 the low-pass), device steps.
    Checked2<Int32, 15, 1> nxtype;
    Checked2<Int32, 15, 1> nxfreq;
    Checked2<Int32, 15, 1> nxslope;
    Checked2<Int32, 15, 1> nxfirtype;
    Checked2<Int32, 15, 1> nxfirfreq;

    // ---- the channel computed last, per curve index ----
    Checked<double, kCurveUpper> nplotmag;    // dB
    Checked<double, kCurveUpper> nplotphase;  // radians, in (-pi, pi]
    double nwidthoct = 0;                     // curve indexes per decade

    // ---- geometry of the last drawing ----
    Int32 rl = 0, rt = 0, rw = 0, rh = 0;
    Int32 nplotmax = 0, nplotmin = 0;  // dB at the top and bottom of the plot area

    // ---- selection on the graph ----
    Int32 nEQCtlNum = 0;  // PEQ band 0-7 whose width handles show, -1 none
    Int32 nxselect = 0;   // crossover side 0-1 whose slope handles show, -1 none
    Int32 curin = 0;      // GEQ band being edited, -1 none
    Int32 oldx = 0, oldval = 0, oldval2 = 0;

    // The editor's activation: the GEQ centres filled and no band or side selected.
    void activate();

    // Copies channel `channel` (0-15) of the current device into its rows; the layout
    // (input with GEQ, or output with FIR) follows the selected channel. Always false.
    bool GraphGetParam(Int32 channel);
    // Computes the curves of channel slot `slot` (0-7) of the selected channel's side into
    // nplotmag and nplotphase, for curve indexes 0 to the canvas width.
    void GraphGetEQPlot(Int32 slot);
    // Draws the graph: frame, grids and labels, the curves of the selected channel and of
    // the overlaid slots, and the selected channel's markers and handles. Stores the
    // geometry above and clears Main.plotupd.
    GraphScene GraphPlot();
    // Whether a drawing now would differ from the last one: nothing drawn yet, or the filters
    // of the selected channel's side, the channel, the switches, range, colours, locks or the
    // selection on the graph have changed since.
    bool stale() const;

    // ---- mappings of the drawing, also used by the mouse handlers ----
    // Row of a level in dB (not limited to the plot area), from the last drawing's range.
    double levelY(double dB) const;
    // Level in dB at a row: the inverse of levelY.
    double levelAt(double y) const;
    // Level in dB of a raw PEQ or GEQ level (0.25 dB steps, 120 = 0 dB).
    static double rawLevelDb(Int32 raw) { return units::eqDb(raw); }
    // Frequency in Hz of curve index `index`.
    double frequencyAt(double index) const;
    // Column of curve index `index`.
    double curveX(int index) const { return rl + index - 1; }
    // Column of a PEQ band centre of `hz`: 296 pixels per decade, fixed.
    static double peqX(double hz);
    // Frequency in Hz at a column of the PEQ mapping: the inverse of peqX.
    static double peqFrequency(double x);
    // Column of the corner of a crossover side's marker at `hz`.
    double crossoverX(double hz) const;
    // Column of GEQ band number `band` (0-30).
    static double geqX(int band) { return 29.5 * band + 40; }
    // Row of the crossover markers.
    Int32 crossoverRow() const { return rt + rh + 14; }
    // Pixels per decade of the frequency grid.
    Int32 gridDecade() const;
    // Width-handle distance of a PEQ band `bwOct` wide, and slope-handle distance of a
    // crossover side at slope index `slope`.
    Int32 widthHandleDistance(double bwOct) const;
    static Int32 slopeHandleDistance(Int32 slope) { return 100 - 10 * slope; }

  private:
    // Everything a drawing reads, to tell whether the last one still stands.
    struct Drawn {
        Int32 chnlselect = 0, numin = 0, numout = 0, plotmax = 0, plotmin = 0;
        plots plot;
        Checked2<Int32, 16, 3> col;
        std::array<bool, 5> locks{};
        Checked<peqstrct, 15> peq;
        Checked<xoverstrct, 15> xover;
        Checked<geqstrct, 7> geq;
        Checked<Int32, 7> geqbp;
        Checked<firstrct, 7> fir;
        Checked<Int32, 31> geqfreq;
        Int32 eqCtl = 0, xSelect = 0;
        int width = 0, height = 0;
        bool operator==(const Drawn&) const = default;
    };
    Drawn drawnFrom() const;
    std::optional<Drawn> drawn_;

    // What a channel's curves are computed from: its row of the tables and the switches.
    struct CurveInputs {
        Int32 channel = -1;
        bool output = false, peqOn = false, geqOn = false, xoverOn = false;
        bool mag = false, phase = false;
        int width = 0;
        std::array<Int32, 40> type{}, level{}, freq{}, bypass{};
        std::array<double, 40> band{};
        std::array<Int32, 2> xtype{}, xfreq{}, xslope{}, firtype{}, firfreq{};
        bool operator==(const CurveInputs&) const = default;
    };
    // The curves last computed for each channel row, so that a drawing computes again only
    // those whose inputs changed.
    struct Curves {
        std::optional<CurveInputs> from;
        std::vector<double> mag, phase;
    };
    std::array<Curves, 16> curves_;
    void computeCurves(Int32 b, bool output, bool peqOn, bool geqOn, bool xoverOn);

    void buildPixelTable(int last);
    void addMarkers(GraphScene& scene, Int32 ch);
    void addCrossoverMarkers(GraphScene& scene, Int32 ch);
    void addDottedLine(GraphScene& scene, double x, Int32 y, Int32 distance);

    Main& main_;
    int width_ = kCanvasWidth;
    int height_ = kCanvasHeight;

    // Per curve index of the table: frequency, and cos/sin of one and two sample periods.
    struct PixelTable {
        double widthoct = 0;
        int last = -1;
        std::vector<double> freq, c1, s1, c2, s2;
    } pixels_;
    // Accumulated numerator and denominator of the channel's response per curve index.
    std::vector<double> numRe_, numIm_, denRe_, denIm_, power_;
};

}  // namespace qv::graph
