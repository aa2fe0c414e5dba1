// The graph's filters against references derived independently of their design formulas:
// equaliser sections against the analogue prototypes they are the bilinear transforms of
// (evaluated at the pre-warped frequency), the second-order all-pass from its poles, and the
// crossover filters from Butterworth pole positions, Bessel polynomials and tabulated -3 dB
// frequencies. The graph's phase is the negated angle of the response.
#include "graph/filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

using namespace qv;
using namespace qv::graph;
using C = std::complex<double>;

namespace {

constexpr double kPi = std::numbers::pi;

// Angular frequency at the processor's sampling rate.
double omega(double hz) { return 2 * kPi * hz / 96000; }

double dB(C h) { return 20 * std::log10(std::abs(h)); }

// a - b as an angle in (-pi, pi].
double angleGap(double a, double b) { return std::remainder(a - b, 2 * kPi); }

double q(double bw) { return std::sqrt(std::pow(2.0, bw)) / (std::pow(2.0, bw) - 1); }

// Analogue prototypes at normalised s; the band's digital section must equal them at
// s = j tan(w/2) / tan(w0/2).
C prototype(Int32 type, double levelDb, double bw, C s) {
    const double A = std::pow(10.0, levelDb / 40);
    const double Q = q(bw);
    switch (type) {
        case bandPeaking:
            return (s * s + s * (A / Q) + 1.0) / (s * s + s / (A * Q) + 1.0);
        case bandLowShelf:
            return A * (s * s + (std::sqrt(A) / Q) * s + A) /
                   (A * s * s + (std::sqrt(A) / Q) * s + 1.0);
        case bandHighShelf:
            return A * (A * s * s + (std::sqrt(A) / Q) * s + 1.0) /
                   (s * s + (std::sqrt(A) / Q) * s + A);
        case bandAllPass1:
            return (1.0 - s) / (1.0 + s);
    }
    return 0;
}

struct BandCase {
    const char* what;
    Int32 type;
    double level, f0, bw;
};

}  // namespace

TEST(GraphFilters, BandWidthGivesQ) {
    const std::pair<double, double> cases[] = {
        {1.02, 1.3854}, {0.02, 72.134}, {3.61, 0.3117}, {0.33, 4.3623}};
    for (auto [bw, expected] : cases) EXPECT_NEAR(bandQ(bw), expected, 5e-4) << bw;
}

TEST(GraphFilters, BandsMatchTheirAnaloguePrototypes) {
    const BandCase bands[] = {
        {"peaking +12 dB, 1 kHz, 1.02 oct", bandPeaking, 12, 1000, 1.02},
        {"peaking -9 dB, 250 Hz, 0.3 oct", bandPeaking, -9, 250, 0.3},
        {"GEQ band +6 dB at 3.2 kHz", bandPeaking, 6, 3200, 0.33},
        {"GEQ band -30 dB at 20 Hz", bandPeaking, -30, 20, 0.33},
        {"low shelf +10 dB, 200 Hz", bandLowShelf, 10, 200, 1.02},
        {"low shelf -6 dB, 2 kHz", bandLowShelf, -6, 2000, 2.0},
        {"high shelf +8 dB, 5 kHz", bandHighShelf, 8, 5000, 1.02},
        {"high shelf -12 dB, 800 Hz", bandHighShelf, -12, 800, 0.5},
        {"first-order all-pass, 1 kHz", bandAllPass1, 9, 1000, 1.0},
        {"first-order all-pass, 12 kHz", bandAllPass1, 0, 12000, 1.0},
    };
    for (const BandCase& b : bands) {
        const auto section = designBand(b.type, b.level, b.f0, b.bw);
        ASSERT_TRUE(section) << b.what;
        for (double ratio : {0.1, 0.5, 0.9, 1.0, 1.3, 2.0, 8.0}) {
            const double f = b.f0 * ratio;
            if (f > 40000) continue;
            const C s(0, std::tan(omega(f) / 2) / std::tan(omega(b.f0) / 2));
            const C ref = prototype(b.type, b.level, b.bw, s);
            const Point got = toPoint(sectionResponse(*section, f));
            EXPECT_NEAR(got.magDb, dB(ref), 0.01) << b.what << " at " << f << " Hz";
            EXPECT_NEAR(angleGap(got.phase, -std::arg(ref)), 0, 0.01)
                << b.what << " at " << f << " Hz";
        }
    }
}

TEST(GraphFilters, WorkedValuesOfTheBands) {
    // a peaking band reads its level, with no phase, at its own centre
    const Point peak = toPoint(sectionResponse(*designBand(bandPeaking, -7, 4000, 0.7), 4000));
    EXPECT_NEAR(peak.magDb, -7, 1e-6);
    EXPECT_NEAR(peak.phase, 0, 1e-6);
    // a band at 0 dB is flat
    for (double f : {20.0, 1000.0, 30000.0}) {
        const Point flat = toPoint(sectionResponse(*designBand(bandPeaking, 0, 1000, 1), f));
        EXPECT_NEAR(flat.magDb, 0, 1e-9);
        EXPECT_NEAR(flat.phase, 0, 1e-9);
    }
    // the all-passes: 0 dB everywhere; a quarter turn, and 2.8841 rad, at their own frequency
    const Point ap1 = toPoint(sectionResponse(*designBand(bandAllPass1, 0, 1000, 1), 1000));
    EXPECT_NEAR(ap1.magDb, 0, 1e-9);
    EXPECT_NEAR(ap1.phase, 1.5708, 1e-3);
    const Point ap2 = toPoint(sectionResponse(*designBand(bandAllPass2, 0, 1000, 1.02), 1000));
    EXPECT_NEAR(ap2.magDb, 0, 1e-9);
    EXPECT_NEAR(ap2.phase, 2.8841, 1e-3);
    // the second-order all-pass's pole radius
    EXPECT_NEAR(allPassRadius(1000, bandQ(1.02)), 0.98317, 1e-5);
    EXPECT_NEAR(allPassRadius(1000, bandQ(3.61)), 0.98025, 1e-5);
    EXPECT_DOUBLE_EQ(allPassRadius(1000, bandQ(0.02)), 0.999999);
    EXPECT_DOUBLE_EQ(allPassRadius(18000, bandQ(0.02)), 0.999999);
}

TEST(GraphFilters, SecondOrderAllPassMatchesItsPoles) {
    // H = e^(-2jw) conj(A) / A with A = (1 - r e^(j w0) z^-1)(1 - r e^(-j w0) z^-1): the graph
    // phase is 2w + 2 arg A.
    for (auto [f0, bw] : {std::pair{1000.0, 1.02}, {150.0, 3.0}, {9000.0, 0.4}}) {
        const double r = allPassRadius(f0, bandQ(bw));
        const auto section = designBand(bandAllPass2, -20, f0, bw);
        ASSERT_TRUE(section);
        for (double f : {f0 / 4, f0 / 1.1, f0, f0 * 1.1, f0 * 3}) {
            const double w = omega(f), w0 = omega(f0);
            const double argA = std::atan2(-r * std::sin(w0 - w), 1 - r * std::cos(w0 - w)) +
                                std::atan2(r * std::sin(w0 + w), 1 - r * std::cos(w0 + w));
            const Point got = toPoint(sectionResponse(*section, f));
            EXPECT_NEAR(got.magDb, 0, 1e-6);
            EXPECT_NEAR(angleGap(got.phase, 2 * w + 2 * argA), 0, 0.01) << f0 << " at " << f;
        }
    }
}

TEST(GraphFilters, BandsThatCannotBeDesignedAddNothing) {
    EXPECT_FALSE(designBand(5, 6, 1000, 1));
    EXPECT_FALSE(designBand(-1, 6, 1000, 1));
    EXPECT_FALSE(designBand(bandPeaking, 6, 1000, 0));      // zero width: no finite Q
    EXPECT_FALSE(designBand(bandLowShelf, 6, 1000, -2.0));  // negative Q
}

namespace {

// Butterworth of order n: normalised poles -sin t_k + j cos t_k, t_k = (2k - 1) pi / 2n, and
// |H|^2 = 1 / (1 + x^2n). Graph phase of the low-pass at x: sum of atan2(x - cos t_k,
// sin t_k); the high-pass at x is the low-pass at 1/x, conjugated.
Point butterworthRef(int n, double x, bool highPass) {
    const double y = highPass ? 1 / x : x;
    double phase = 0;
    for (int k = 1; k <= n; ++k) {
        const double t = (2 * k - 1) * kPi / (2 * n);
        phase += std::atan2(y - std::cos(t), std::sin(t));
    }
    return {-10 * std::log10(1 + std::pow(y, 2 * n)), highPass ? -phase : phase};
}

Point sum(Point a, Point b) { return {a.magDb + b.magDb, a.phase + b.phase}; }

// Linkwitz-Riley of order n: two Butterworth filters whose orders add up to n; order 1 is
// 1 / (1 + sqrt(3) s).
Point linkwitzRileyRef(int n, double x, bool highPass) {
    if (n == 1) {
        const double y = highPass ? 1 / x : x;
        const double phase = std::atan(std::sqrt(3.0) * y);
        return {-10 * std::log10(1 + 3 * y * y), highPass ? -phase : phase};
    }
    return sum(butterworthRef((n + 1) / 2, x, highPass), butterworthRef(n / 2, x, highPass));
}

// Bessel of order n: the reverse Bessel polynomial a_k = (2n - k)! / (2^(n-k) k! (n-k)!),
// scaled to -3.01 dB at the corner by its tabulated -3 dB frequency.
Point besselRef(int n, double x, bool highPass) {
    static const double kMinus3dB[9] = {0,       1.0,     1.36165, 1.75567, 2.11391,
                                        2.42741, 2.70339, 2.95172, 3.17961};
    auto fact = [](int k) { return std::tgamma(k + 1.0); };
    const double y = highPass ? 1 / x : x;
    const C s(0, y * kMinus3dB[n]);
    C d = 0;
    for (int k = n; k >= 0; --k)
        d = d * s + fact(2 * n - k) / (std::pow(2.0, n - k) * fact(k) * fact(n - k));
    const C h = fact(2 * n) / (std::pow(2.0, n) * fact(n)) / d;
    return {dB(h), highPass ? std::arg(h) : -std::arg(h)};
}

}  // namespace

TEST(GraphFilters, CrossoversOfEveryTypeAndOrderMatchTheirClosedForms) {
    struct TypeRef {
        Int32 type;
        const char* name;
        Point (*ref)(int, double, bool);
        double atCorner;
    };
    const TypeRef types[] = {
        {crossoverButterworth, "Butterworth", butterworthRef, -3.0103},
        {crossoverLinkwitzRiley, "Linkwitz-Riley", linkwitzRileyRef, -6.0206},
        {crossoverBessel, "Bessel", besselRef, -3.0103},
    };
    const double fc = 800;
    for (const TypeRef& t : types) {
        for (Int32 slope = 0; slope <= 7; ++slope) {
            for (Int32 side : {sideHighPass, sideLowPass}) {
                const auto filter = CrossoverFilter::make(t.type, slope, fc, side);
                ASSERT_TRUE(filter);
                EXPECT_EQ(filter->order(), slope + 1);
                const std::string what = std::string(t.name) + " slope " + std::to_string(slope) +
                                         " side " + std::to_string(side);
                EXPECT_NEAR(toPoint(filter->response(fc)).magDb, t.atCorner, 0.01) << what;
                for (double x : {0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0}) {
                    const Point ref = t.ref(slope + 1, x, side == sideHighPass);
                    const Point got = toPoint(filter->response(fc * x));
                    EXPECT_NEAR(got.magDb, ref.magDb, 0.01) << what << " at x " << x;
                    EXPECT_NEAR(angleGap(got.phase, ref.phase), 0, 0.01) << what << " at x " << x;
                }
            }
        }
    }
}

TEST(GraphFilters, CrossoverWorkedValues) {
    // high-pass 100 Hz at 24 dB/oct: 4th-order Butterworth, -24.10 dB an octave down
    const auto bw = CrossoverFilter::make(crossoverButterworth, 3, 100, sideHighPass);
    EXPECT_NEAR(toPoint(bw->response(50)).magDb, -24.10, 0.005);
    // Linkwitz-Riley reads -6.02 dB at its corner at every slope
    for (Int32 slope = 0; slope <= 7; ++slope)
        EXPECT_NEAR(toPoint(CrossoverFilter::make(crossoverLinkwitzRiley, slope, 100, sideLowPass)
                                ->response(100))
                        .magDb,
                    -6.02, 0.005);
    // far from the corner the roll-off is 6 dB per octave per order
    const auto lp = CrossoverFilter::make(crossoverBessel, 7, 100, sideLowPass);
    const double octave = toPoint(lp->response(6400)).magDb - toPoint(lp->response(12800)).magDb;
    EXPECT_NEAR(octave, 48.16, 0.2);
    // a low-pass lags: the graph shows a positive angle below its phase turn
    EXPECT_GT(
        toPoint(CrossoverFilter::make(crossoverButterworth, 1, 1000, sideLowPass)->response(500))
            .phase,
        0);
}

TEST(GraphFilters, CrossoversThatDoNotExistAddNothing) {
    EXPECT_FALSE(CrossoverFilter::make(crossoverNone, 3, 100, sideHighPass));
    EXPECT_FALSE(CrossoverFilter::make(4, 3, 100, sideHighPass));
    EXPECT_FALSE(CrossoverFilter::make(crossoverButterworth, 8, 100, sideHighPass));
    EXPECT_FALSE(CrossoverFilter::make(crossoverButterworth, -1, 100, sideHighPass));
    EXPECT_FALSE(CrossoverFilter::make(crossoverButterworth, 3, 0, sideHighPass));
    EXPECT_FALSE(CrossoverFilter::make(crossoverButterworth, 3, 100, 2));
}

TEST(GraphFilters, FirSideRollsOffAt60dBPerOctave) {
    const auto gain = [](double p) { return 10 * std::log10(p); };
    EXPECT_NEAR(gain(firPowerGain(1, 1000, sideHighPass, 1000)), -3.0103, 1e-4);
    EXPECT_NEAR(gain(firPowerGain(1, 1000, sideHighPass, 500)), -60.206, 1e-3);
    EXPECT_NEAR(gain(firPowerGain(1, 1000, sideLowPass, 2000)), -60.206, 1e-3);
    EXPECT_NEAR(gain(firPowerGain(1, 1000, sideLowPass, 500)), 0, 1e-5);
}

TEST(GraphFilters, PhaseWrapsFullyIntoMinusPiToPi) {
    const std::pair<double, double> cases[] = {{3.5, 3.5 - 2 * kPi},
                                               {-3.5, 2 * kPi - 3.5},
                                               {7.0, 7.0 - 2 * kPi},
                                               {10.0, 10.0 - 4 * kPi},
                                               {-10.0, 4 * kPi - 10.0},
                                               {kPi, kPi},
                                               {-kPi, kPi},
                                               {0.5, 0.5},
                                               {39 * 2.8841, 39 * 2.8841 - 36 * kPi}};
    for (auto [in, out] : cases) {
        const double got = wrapPhase(in);
        EXPECT_NEAR(got, out, 1e-9) << in;
        EXPECT_GT(got, -kPi) << in;
        EXPECT_LE(got, kPi) << in;
    }
}
