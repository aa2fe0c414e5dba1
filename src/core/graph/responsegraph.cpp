/*
 * Computes and draws the response graph for the selected channel's side of the current device.
 * GraphGetParam copies PEQ, GEQ, crossover and FIR settings from the device record into
 * per-channel tables. GraphGetEQPlot turns them into per-column magnitude and phase curves, cached
 * per channel and keyed on every input, and GraphPlot lays out the grid, labels, curves and
 * markers as a GraphScene. GraphPlot also records the snapshot that stale() compares against, and
 * sets the level range and the rl, rt, rw, rh geometry that levelY, levelAt and crossoverX read
 * afterwards. GraphGetEQPlot sets nwidthoct before computeCurves, and buildPixelTable and
 * frequencyAt depend on it.
 */
#include "graph/responsegraph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graph/filters.h"
#include "model/main.h"
#include "units/display.h"
#include "units/numbertext.h"

namespace qv::graph {

using units::whole;

namespace {

// pi as the graph writes it where it scales the phase onto the level axis.
constexpr double kPhaseScalePi = 3.1416;

// Each of the row's three components is clamped to 0..255, so an out-of-range stored value still
// gives a valid colour.
Rgb colourOf(const Main& m, int row) {
    auto c = [&](int k) { return std::clamp<Int32>(m.col.get(row, k), 0, 255); };
    return {c(0), c(1), c(2)};
}

// Splits the points at non-finite rows into curves of at least two points.
void addCurve(GraphScene& scene, QList<QPointF> points, Rgb colour) {
    // Fast path: when every point is finite, the whole list becomes one curve, moved rather than
    // copied, or nothing if it has fewer than two points.
    if (std::all_of(points.cbegin(), points.cend(),
                    [](const QPointF& p) { return std::isfinite(p.y()); })) {
        if (points.size() >= 2)
            scene.items.emplace_back(GraphScene::Curve{std::move(points), colour});
        return;
    }
    // Otherwise the finite runs are cut at each NaN or infinite row. For finite, finite, NaN,
    // finite, one two-point curve results and the lone last point is dropped.
    QList<QPointF> run;
    auto flush = [&] {
        if (run.size() >= 2) scene.items.emplace_back(GraphScene::Curve{run, colour});
        run.clear();
    };
    for (const QPointF& p : points) {
        if (std::isfinite(p.y()))
            run << p;
        else
            flush();
    }
    // Emits the trailing run, which no non-finite point closed.
    flush();
}

// Multiplies each section's numerator and denominator, polynomials in z^-1 at the n (even)
// curve indexes of the table, into the running products; every few sections both are
// rescaled by the denominator's size, which leaves their ratio alone and keeps them far
// from overflow.
void multiplySections(const std::vector<Section>& sections, const auto& table,
                      double* __restrict nr, double* __restrict ni, double* __restrict dr,
                      double* __restrict di, size_t n) {
    // The __restrict qualifiers promise the arrays do not overlap, which lets the inner loop be
    // vectorised.
    const double* __restrict c1 = table.c1.data();
    const double* __restrict s1 = table.s1.data();
    const double* __restrict c2 = table.c2.data();
    const double* __restrict s2 = table.s2.data();
    // Rounds down to even; computeCurves already passes an even n, so this equals n.
    const size_t pairs = n & ~size_t(1);
    int sinceRescale = 0;
    for (const Section& s : sections) {
        const double b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.a1, a2 = s.a2;
        for (size_t i = 0; i < pairs; ++i) {
            // The numerator at z = e^{jw}: b0 + b1 e^{-jw} + b2 e^{-2jw}, with c1/s1 the cosine
            // and sine of w and c2/s2 those of 2w.
            const double xr = b0 + b1 * c1[i] + b2 * c2[i];
            const double xi = -(b1 * s1[i] + b2 * s2[i]);
            // The denominator has a0 normalised to 1, hence the leading 1.
            const double yr = 1 + a1 * c1[i] + a2 * c2[i];
            const double yi = -(a1 * s1[i] + a2 * s2[i]);
            // Complex multiplication into the running numerator product, then the same for the
            // denominator.
            const double pr = nr[i] * xr - ni[i] * xi;
            const double pi = nr[i] * xi + ni[i] * xr;
            nr[i] = pr;
            ni[i] = pi;
            const double qr = dr[i] * yr - di[i] * yi;
            const double qi = dr[i] * yi + di[i] * yr;
            dr[i] = qr;
            di[i] = qi;
        }
        // Dividing both products by |den| every 8 sections leaves num/den unchanged. With fewer
        // than 8 sections, no rescale happens at all.
        if (++sinceRescale == 8) {
            sinceRescale = 0;
            for (size_t i = 0; i < pairs; ++i) {
                const double inv = 1 / std::sqrt(dr[i] * dr[i] + di[i] * di[i]);
                nr[i] *= inv;
                ni[i] *= inv;
                dr[i] *= inv;
                di[i] *= inv;
            }
        }
    }
}

}  // namespace

// Seeds the 31 GEQ band frequencies (indexes 0..30) from kGeqCentres.
ResponseGraph::ResponseGraph(Main& main) : main_(main) {
    for (int k = 0; k <= 30; ++k) ngeqfreq[k] = kGeqCentres[k];
}

// Negative sizes are stored as 0.
void ResponseGraph::setCanvasSize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

// Restores the GEQ frequencies and clears the PEQ band and crossover side selections to -1.
// addMarkers and addCrossoverMarkers compare against these, so no handles are drawn.
void ResponseGraph::activate() {
    for (int k = 0; k <= 30; ++k) ngeqfreq[k] = kGeqCentres[k];
    nEQCtlNum = -1;
    nxselect = -1;
}

// ---- channel tables ----

bool ResponseGraph::GraphGetParam(Int32 channel) {
    // Channels 8..15 are outputs, 0..7 inputs.
    const bool output = main_.chnlselect > 7;
    const device& d = main_.cur();
    const peqstrct& p = d.peq[channel];
    // Outputs fill table slots 0..7 (PEQ only); inputs also fill 8..38 with the 31 GEQ bands.
    const int lastColumn = output ? 7 : 38;
    for (int j = 0; j <= lastColumn; ++j) {
        if (j <= 7) {
            nEQType.set(channel, j, p.typ[j]);
            // Levels are stored in whole dB: the raw level is converted by eqDb, then rounded.
            nEQLevel.set(channel, j, whole(units::eqDb(p.lvl[j])));
            nEQFreq.set(channel, j, units::frequencyHz(p.frq[j]));
            nEQBand.set(channel, j, units::bandwidthOctaves(p.bw[j]));
            nEQBypass.set(channel, j, p.bp[j]);
        } else {
            const int k = j - 8;
            // Each GEQ band is modelled as a peaking band of 0.33 octave at its ngeqfreq
            // frequency, all sharing the channel's single geqbp bypass.
            nEQType.set(channel, j, bandPeaking);
            nEQLevel.set(channel, j, whole(units::eqDb(d.geq[channel].lvl[k])));
            nEQFreq.set(channel, j, ngeqfreq[k]);
            nEQBand.set(channel, j, 0.33);
            nEQBypass.set(channel, j, d.geqbp[channel]);
        }
    }
    for (int s = 0; s <= 1; ++s) {
        nxtype.set(channel, s, d.xover[channel].typ[s]);
        nxfreq.set(channel, s, d.xover[channel].freq[s]);
        nxslope.set(channel, s, d.xover[channel].slope[s]);
        if (output) {
            // FIR records are indexed from the first output, hence channel - 8.
            nxfirtype.set(channel, s, d.fir[channel - 8].typ[s]);
            nxfirfreq.set(channel, s, d.fir[channel - 8].freq[s]);
        }
    }
    // The result is always false.
    return false;
}

// ---- curves ----

void ResponseGraph::buildPixelTable(int last) {
    // The table is reused while both the last column and the pixels per decade are unchanged,
    // since these two fix every frequency in it.
    if (pixels_.last == last && pixels_.widthoct == nwidthoct) return;
    // an even count, so that the loops over it run in pairs
    const auto n = static_cast<size_t>(last + 2) & ~size_t(1);
    pixels_.freq.resize(n);
    pixels_.c1.resize(n);
    pixels_.s1.resize(n);
    pixels_.c2.resize(n);
    pixels_.s2.resize(n);
    for (int i = 0; i < static_cast<int>(n); ++i) {
        const double f = frequencyAt(i);
        // Angular frequency per sample, as used by the biquad evaluation.
        const double w = kTwoPi * f / kSampleRate;
        const auto k = static_cast<size_t>(i);
        pixels_.freq[k] = f;
        pixels_.c1[k] = std::cos(w);
        pixels_.s1[k] = std::sin(w);
        pixels_.c2[k] = std::cos(2 * w);
        pixels_.s2[k] = std::sin(2 * w);
    }
    pixels_.last = last;
    pixels_.widthoct = nwidthoct;
}

void ResponseGraph::GraphGetEQPlot(Int32 slot) {
    // Pixels per decade: the canvas width minus the 50-pixel margin, spread over log10(30000/20) ≈
    // 3.176 decades. A width of 1003 gives about 300.
    nwidthoct = (width_ - 50) / 3.176;
    const bool output = main_.chnlselect > 7;
    // slot counts within the side; b is the channel index 0..15.
    const Int32 b = output ? slot + 8 : slot;
    // The tables are refreshed from the record before every curve, so record edits show without
    // any other call.
    GraphGetParam(b);

    // Which contributions the curve holds: a section's own bypass, the display switches and
    // the front-panel locks.
    const bool peqOn = main_.plot.showpeq && !main_.locked(output ? lockOutEq : lockInEq);
    const bool geqOn = !output && main_.plot.showgeq && !main_.locked(lockInGeq);
    const bool xoverOn = !main_.locked(output ? lockOutXoverFir : lockInXover);

    // in gathers every value the curves depend on, including the width, so any change to them
    // forces a recomputation.
    CurveInputs in;
    in.channel = b;
    in.output = output;
    in.peqOn = peqOn;
    in.geqOn = geqOn;
    in.xoverOn = xoverOn;
    in.mag = main_.plot.showmag;
    in.phase = main_.plot.showphase;
    in.width = width_;
    for (int j = 0; j < 40; ++j) {
        const auto k = static_cast<size_t>(j);
        in.type[k] = nEQType.get(b, j);
        in.level[k] = nEQLevel.get(b, j);
        in.freq[k] = nEQFreq.get(b, j);
        in.bypass[k] = nEQBypass.get(b, j);
        in.band[k] = nEQBand.get(b, j);
    }
    for (int s = 0; s <= 1; ++s) {
        const auto k = static_cast<size_t>(s);
        in.xtype[k] = nxtype.get(b, s);
        in.xfreq[k] = nxfreq.get(b, s);
        in.xslope[k] = nxslope.get(b, s);
        in.firtype[k] = nxfirtype.get(b, s);
        in.firfreq[k] = nxfirfreq.get(b, s);
    }

    // Per-channel cache: matching inputs copy the stored curves back into nplotmag/nplotphase and
    // skip the filter maths.
    Curves& cached = curves_[static_cast<size_t>(b)];
    const int last = std::clamp(width_, 0, kCurveUpper);
    if (cached.from != in) {
        computeCurves(b, output, peqOn, geqOn, xoverOn);
        cached.from = in;
        cached.mag.resize(static_cast<size_t>(last) + 1);
        cached.phase.resize(static_cast<size_t>(last) + 1);
        for (int i = 0; i <= last; ++i) {
            cached.mag[static_cast<size_t>(i)] = nplotmag[i];
            cached.phase[static_cast<size_t>(i)] = nplotphase[i];
        }
        return;
    }
    for (int i = 0; i <= last; ++i) {
        nplotmag[i] = cached.mag[static_cast<size_t>(i)];
        nplotphase[i] = cached.phase[static_cast<size_t>(i)];
    }
}

// Only active, non-bypassed bands become sections. Slots 0..7 are PEQ, gated by peqOn; higher
// slots are GEQ, gated by geqOn. A band for which designBand yields nothing is skipped.
void ResponseGraph::computeCurves(Int32 b, bool output, bool peqOn, bool geqOn, bool xoverOn) {
    const int bands = output ? 8 : 39;
    std::vector<Section> sections;
    sections.reserve(static_cast<size_t>(bands));
    for (int j = 0; j < bands; ++j) {
        if (!(j <= 7 ? peqOn : geqOn) || nEQBypass.get(b, j) != 0) continue;
        if (auto s = designBand(nEQType.get(b, j), nEQLevel.get(b, j), nEQFreq.get(b, j),
                                nEQBand.get(b, j)))
            sections.push_back(*s);
    }

    const int last = std::clamp(width_, 0, kCurveUpper);
    for (int i = 0; i <= last; ++i) {
        // Curves are zeroed first, so an early return leaves a flat 0 dB line and zero phase.
        nplotmag[i] = 0;
        nplotphase[i] = 0;
    }
    // A canvas 50 pixels wide or less gives nwidthoct ≤ 0, and the curve stays flat.
    if (!(nwidthoct > 0)) return;
    buildPixelTable(last);

    const size_t n = pixels_.freq.size() & ~size_t(1);
    // The running products start at 1 + 0j, and the extra power gain at 1.
    numRe_.assign(n, 1.0);
    numIm_.assign(n, 0.0);
    denRe_.assign(n, 1.0);
    denIm_.assign(n, 0.0);
    power_.assign(n, 1.0);
    multiplySections(sections, pixels_, numRe_.data(), numIm_.data(), denRe_.data(), denIm_.data(),
                     n);
    double* dr = denRe_.data();
    double* di = denIm_.data();
    const double* nr = numRe_.data();
    const double* ni = numIm_.data();

    // Crossover and FIR sides: a FIR filter replaces the crossover filter of its side.
    if (xoverOn) {
        for (Int32 side = sideHighPass; side <= sideLowPass; ++side) {
            // A FIR type of 1 or more replaces the side's crossover. Its gain multiplies power_,
            // which only the magnitude uses, so a FIR side leaves the drawn phase unchanged.
            if (nxfirtype.get(b, side) >= 1) {
                // Stored frequencies are Hz - 20.
                const double fc = nxfirfreq.get(b, side) + 20.0;
                if (!(fc > 0)) continue;
                const Int32 type = nxfirtype.get(b, side);
                for (size_t i = 0; i < n; ++i)
                    power_[i] *= firPowerGain(type, fc, side, pixels_.freq[i]);
            } else if (nxtype.get(b, side) > 0) {
                // A crossover multiplies into the denominator arrays, so it shapes both magnitude
                // and phase. A side for which make yields nothing is skipped.
                const auto filter = CrossoverFilter::make(nxtype.get(b, side), nxslope.get(b, side),
                                                          nxfreq.get(b, side) + 20.0, side);
                if (!filter) continue;
                filter->multiplyDenominator(pixels_.freq.data(), dr, di, n);
            }
        }
    }

    const bool mag = main_.plot.showmag;
    const bool phase = main_.plot.showphase;
    for (int i = 0; i <= last; ++i) {
        const auto k = static_cast<size_t>(i);
        if (mag) {
            // |num|²/|den|² times the FIR power gain, in dB. A zero numerator gives -infinity,
            // which GraphPlot clamps to nplotmin.
            const double ratio = (nr[k] * nr[k] + ni[k] * ni[k]) / (dr[k] * dr[k] + di[k] * di[k]);
            nplotmag[i] = 10 * std::log10(ratio * power_[k]);
        }
        if (phase) {
            // the negated angle of num / den: the angle of den * conj(num)
            const double re = dr[k] * nr[k] + di[k] * ni[k];
            const double im = di[k] * nr[k] - dr[k] * ni[k];
            const double p = std::atan2(im, re);  // [-pi, pi]
            // atan2 may return exactly -pi; that case is moved to +pi, so the range is (-pi, pi].
            nplotphase[i] = p <= -std::numbers::pi ? p + 2 * std::numbers::pi : p;
        }
    }
}

// ---- mappings ----

double ResponseGraph::levelY(double dB) const {
    // Maps the top of the range to row rt and the bottom to rt + rh. With top 20, bottom -20, rt
    // 10 and rh 400, 0 dB falls at row 210.
    double top = nplotmax, bottom = nplotmin;
    if (top - bottom <= 0) {  // before the first drawing
        top = kFallbackMax;
        bottom = kFallbackMin;
    }
    return rt + (top - dB) * rh / (top - bottom);
}

double ResponseGraph::levelAt(double y) const {
    double top = nplotmax, bottom = nplotmin;
    if (top - bottom <= 0) {
        top = kFallbackMax;
        bottom = kFallbackMin;
    }
    // The inverse of levelY, with the same fallback range.
    return top - (y - rt) * (top - bottom) / rh;
}

double ResponseGraph::frequencyAt(double index) const {
    // Index nwidthoct maps to 200 Hz, and 2 × nwidthoct to 2 kHz.
    return 20 * std::pow(10.0, index / nwidthoct);
}

// A fixed mapping, independent of the canvas width: 20 Hz lands at about column 40.
double ResponseGraph::peqX(double hz) { return 296 * std::log10(hz) - 345; }

double ResponseGraph::peqFrequency(double x) { return std::pow(10.0, (x + 345) / 296); }

double ResponseGraph::crossoverX(double hz) const {
    // Follows the current width: 20 Hz lands at rl - 4.
    return rl + std::log10(hz / 20) * nwidthoct - 4;
}

Int32 ResponseGraph::gridDecade() const {
    // Pixels per decade of the plot area, over the same 3.176 decades, rounded.
    return whole(rw / (std::log10(3.0) + 3 - std::log10(2.0)));
}

Int32 ResponseGraph::widthHandleDistance(double bwOct) const {
    // Bandwidth in octaves times a quarter decade's pixels: 1 octave at 300 pixels per decade
    // gives 75.
    return whole(bwOct * nwidthoct / 4);
}

// ---- drawing ----

ResponseGraph::Drawn ResponseGraph::drawnFrom() const {
    // Device fields are copied only when curdev is in bounds; otherwise they stay at their
    // defaults.
    Drawn d;
    d.chnlselect = main_.chnlselect;
    d.plotmax = main_.plotmax;
    d.plotmin = main_.plotmin;
    d.plot = main_.plot;
    d.col = main_.col;
    d.locks = {main_.locked(lockInGeq), main_.locked(lockInEq), main_.locked(lockInXover),
               main_.locked(lockOutEq), main_.locked(lockOutXoverFir)};
    if (main_.dev.inBounds(main_.curdev)) {
        const device& r = main_.cur();
        d.numin = r.numin;
        d.numout = r.numout;
        d.peq = r.peq;
        d.xover = r.xover;
        d.geq = r.geq;
        d.geqbp = r.geqbp;
        d.fir = r.fir;
    }
    d.geqfreq = ngeqfreq;
    d.eqCtl = nEQCtlNum;
    d.xSelect = nxselect;
    d.width = width_;
    d.height = height_;
    return d;
}

// Stale when nothing has been drawn yet or any input differs from the last drawing's snapshot.
bool ResponseGraph::stale() const { return !drawn_ || *drawn_ != drawnFrom(); }

GraphScene ResponseGraph::GraphPlot() {
    // The snapshot is taken before drawing, so stale() reports false right after this call.
    drawn_ = drawnFrom();
    GraphScene scene;
    auto add = [&scene](auto item) { scene.items.emplace_back(std::move(item)); };

    nplotmax = main_.plotmax;
    nplotmin = main_.plotmin;
    // The subtraction is done in 64 bits so extreme limits cannot overflow; an empty or inverted
    // range falls back to the defaults.
    if (static_cast<qint64>(nplotmax) - nplotmin <= 0) {
        nplotmax = kFallbackMax;
        nplotmin = kFallbackMin;
    }
    const qint64 range = static_cast<qint64>(nplotmax) - nplotmin;
    // Fixed margins: 40 pixels left and 10 top. The plot area is the canvas minus 50 in width
    // (capped at kCurveUpper) and minus 40 in height.
    rl = 40;
    rt = 10;
    rw = std::clamp(width_ - 50, 0, kCurveUpper);
    rh = std::max(0, height_ - 40);
    // 5 dB per interval; never more intervals than pixel rows.
    const int n = std::clamp(whole(range / 5.0), 1, std::max(1, rh));

    add(GraphScene::Frame{QRect(rl, rt, rw, rh), kGridColour});

    // Level grid and labels.
    for (int i = 0; i <= n; ++i) {
        const Int32 yi = whole(rt + static_cast<double>(i * rh) / n);
        // The top and bottom rules are skipped because the frame already draws them.
        if (i > 0 && i < n) add(GraphScene::Line{QLine(rl, yi, rl + rw, yi), kGridColour});
        QString text = units::numberText(nplotmax - static_cast<double>(i * range) / n);
        // Three label texts are replaced exactly as written, matched by their formatted text.
        if (text == QLatin1String("0")) text += QStringLiteral(" dB");
        if (text == QLatin1String("20")) text = QStringLiteral("+P/20");
        if (text == QLatin1String("-20")) text = QStringLiteral("-P/-20");
        add(GraphScene::Label{QPointF(24, yi), text, kAxisTextColour, 10});
    }

    // Frequency grid, 20 Hz to 30 kHz, and labels.
    const Int32 cb = gridDecade();
    const double log2 = std::log10(2.0);
    for (int i = 0; i <= 2; ++i) {
        for (int j = 2; j <= 10; ++j) {
            // In decade i, the line for multiple j sits log10(j) - log10(2) of a decade past that
            // decade's start, so j = 2 is the decade's first line.
            const Int32 x = whole((rl + cb * i) + (std::log10(static_cast<double>(j)) - log2) * cb);
            add(GraphScene::Line{QLine(x, rt, x, rt + rh), kGridColour});
            const char* text = nullptr;
            if (i == 0 && j == 2) text = "20";
            if (j == 10) text = i == 0 ? "100" : i == 1 ? "1k" : "10k";
            if (text)
                add(GraphScene::Label{QPointF(x, rh + 20), QString::fromLatin1(text),
                                      kAxisTextColour, 10});
        }
    }
    const Int32 x20k = rl + 3 * cb;
    add(GraphScene::Line{QLine(x20k, rt, x20k, rt + rh), kGridColour});
    add(GraphScene::Label{QPointF(rw + 35, rh + 20), QStringLiteral("30k"), kAxisTextColour, 10});

    // Curves of the selected channel's side, and the selected channel's markers.
    const Int32 ch = main_.chnlselect;
    // Outside 0..15, no curves or markers are drawn.
    if (ch >= 0 && ch <= 15) {
        const device& d = main_.cur();
        const Int32 channels = ch < 8 ? d.numin : d.numout;
        // At most 8 channels of the side, fewer when the device has fewer.
        const int count = std::min<Int32>(channels, 8) - 1;
        const int ss = ch % 8;
        for (int s = 0; s <= count; ++s) {
            const Rgb magColour = colourOf(main_, s);
            const Rgb phaseColour = colourOf(main_, s + 8);
            // Curves are drawn for channels enabled in chanbl, and always for the selected one.
            if (main_.plot.chanbl[s] || s == ss) {
                GraphGetEQPlot(s);
                // Index j is drawn at column rl + j - 1, from index 1 on.
                if (main_.plot.showmag) {
                    QList<QPointF> points;
                    points.reserve(rw);
                    for (int j = 1; j <= rw; ++j) {
                        double v = nplotmag[j];
                        if (v > nplotmax) v = nplotmax;
                        if (v < nplotmin) v = nplotmin;
                        // NaN is kept so that addCurve splits the curve there; other values are
                        // clamped to the range, then the row is rounded.
                        const double y = std::isnan(v) ? v : whole(levelY(v));
                        points << QPointF(curveX(j), rt - 11 + y);
                    }
                    addCurve(scene, std::move(points), magColour);
                }
                if (main_.plot.showphase) {
                    QList<QPointF> points;
                    points.reserve(rw);
                    for (int j = 1; j <= rw; ++j) {
                        // Radians are scaled so that ±pi maps to ±nplotmax. With nplotmax 20, pi/2
                        // plots at about 10 dB, before the clamps to ±nplotmax and nplotmin.
                        double p = nplotphase[j] / kPhaseScalePi * nplotmax;
                        if (p > nplotmax) p = nplotmax;
                        if (p < -nplotmax) p = -nplotmax;
                        if (p < nplotmin) p = nplotmin;
                        points << QPointF(curveX(j), rt - 11 + levelY(p));
                    }
                    addCurve(scene, std::move(points), phaseColour);
                }
            }
            if (s == ss) {
                addMarkers(scene, ch);
                addCrossoverMarkers(scene, ch);
            }
        }
    }

    // Clears the update request after drawing.
    main_.plotupd = 0;
    return scene;
}

void ResponseGraph::addDottedLine(GraphScene& scene, double x, Int32 y, Int32 distance) {
    // A dot pair every 4 pixels out from the centre; none past the canvas.
    for (int k = 0; k <= (distance - 6) / 4.0 + 1 && 4 * k <= width_; ++k) {
        for (const Int32 dx : {whole(x - 4 * k), whole(x + 4 * k)})
            scene.items.emplace_back(GraphScene::Line{QLine(dx, y, dx + 1, y), kMarkColour});
    }
}

void ResponseGraph::addMarkers(GraphScene& scene, Int32 ch) {
    const device& d = main_.cur();
    // GEQ band numbers 1..31 are shown for inputs only, when GEQ is shown and unlocked, at the
    // band's column and its level row.
    if (main_.plot.showgeq && ch < 8 && !main_.locked(lockInGeq)) {
        for (int b = 0; b <= 30; ++b) {
            const double y = levelY(rawLevelDb(d.geq[ch].lvl[b]));
            scene.items.emplace_back(GraphScene::Label{
                QPointF(whole(geqX(b)), whole(y)), units::wholeText(b + 1), kGeqTextColour, 12});
        }
    }
    if (main_.plot.showpeq && !main_.locked(ch < 8 ? lockInEq : lockOutEq)) {
        const peqstrct& p = d.peq[ch];
        for (int b = 0; b <= 7; ++b) {
            // A raw frequency whose column is not finite gets no marker.
            const double xb = peqX(p.frq[b] + 20.0);
            if (!std::isfinite(xb)) continue;
            const Int32 yb = whole(levelY(rawLevelDb(p.lvl[b])));
            scene.items.emplace_back(GraphScene::Label{QPointF(whole(xb), yb + 3),
                                                       units::wholeText(b + 1), kMarkColour, 12});
            // The selected band gets two 8×8 handle ovals at ±hw, joined by a dotted line, unless
            // it is an all-pass band.
            if (b == nEQCtlNum && nEQType.get(ch, b) != bandAllPass1) {
                const Int32 hw = widthHandleDistance(nEQBand.get(ch, b));
                scene.items.emplace_back(
                    GraphScene::Oval{QRect(whole(xb - hw - 5), yb - 5, 8, 8), kMarkColour});
                scene.items.emplace_back(
                    GraphScene::Oval{QRect(whole(xb + hw - 2), yb - 5, 8, 8), kMarkColour});
                addDottedLine(scene, xb, yb, hw);
            }
        }
    }
}

void ResponseGraph::addCrossoverMarkers(GraphScene& scene, Int32 ch) {
    // All crossover markers share one row.
    const Int32 yc = crossoverRow();
    for (int c = 0; c <= 1; ++c) {
        const double xc = crossoverX(nxfreq.get(ch, c) + 20.0);
        if (!std::isfinite(xc)) continue;
        const QPoint corner(whole(xc), yc);
        // The high-pass falls to the lower left, the low-pass to the lower right.
        const int fall = c == 0 ? -8 : 8;
        scene.items.emplace_back(
            GraphScene::Line{QLine(corner, QPoint(whole(xc + fall), yc + 8)), kMarkColour});
        scene.items.emplace_back(
            GraphScene::Line{QLine(corner, QPoint(whole(xc - fall), yc)), kMarkColour});
        if (c == nxselect) {
            const Int32 hs = slopeHandleDistance(nxslope.get(ch, c));
            // The selected side's slope handles sit just below the plot area, while its dotted
            // line stays on the marker row.
            const Int32 top = rt + rh + 9;
            scene.items.emplace_back(
                GraphScene::Oval{QRect(whole(xc - hs - 5), top, 8, 8), kMarkColour});
            scene.items.emplace_back(
                GraphScene::Oval{QRect(whole(xc + hs - 2), top, 8, 8), kMarkColour});
            addDottedLine(scene, xc, yc, hs);
        }
    }
}

}  // namespace qv::graph
