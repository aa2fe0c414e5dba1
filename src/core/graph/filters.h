#pragma once
// The filters of one channel as the response graph models them: equaliser bands as
// second-order sections at the processor's 96 kHz, crossover filters as the analogue
// Butterworth, Linkwitz-Riley and Bessel responses the processor runs, and the FIR roll-off.
//
// Phase sign: the graph shows the negated phase angle of a response, so a lag (a low-pass
// well above its corner, say) adds a positive angle.

#include <array>
#include <complex>
#include <cstddef>
#include <optional>

#include "model/records.h"

namespace qv::graph {

using Complex = std::complex<double>;

// The processor's sampling rate.
inline constexpr double kSampleRate = 96000.0;
// 2 pi and pi / 2 as the graph writes them in its band design and evaluation.
inline constexpr double kTwoPi = 6.2832;
inline constexpr double kHalfPi = 1.5708;

// Equaliser band types as the device holds them.
enum BandType : Int32 {
    bandPeaking = 0,
    bandLowShelf = 1,
    bandHighShelf = 2,
    bandAllPass1 = 3,
    bandAllPass2 = 4,
};

// Crossover filter types as the device holds them.
enum CrossoverType : Int32 {
    crossoverNone = 0,
    crossoverButterworth = 1,
    crossoverLinkwitzRiley = 2,
    crossoverBessel = 3,
};

// Crossover sides: 0 the low side (the high-pass filter), 1 the high side (the low-pass).
enum CrossoverSide : Int32 { sideHighPass = 0, sideLowPass = 1 };

// The quality factor of a band `bwOct` octaves wide.
double bandQ(double bwOct);

// A second-order section normalised to a0 = 1:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct Section {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// The section of one band: peaking and shelves from the level (dB), centre or corner
// frequency (Hz) and width (octaves); the all-passes from the frequency (and, for the
// second-order one, the width). Nothing for a type outside 0..4 or values that give no
// finite section.
std::optional<Section> designBand(Int32 type, double levelDb, double f0Hz, double bwOct);

// The pole radius of the second-order all-pass at `f0Hz` with quality factor `q`.
double allPassRadius(double f0Hz, double q);

// The section's response at `freqHz`.
Complex sectionResponse(const Section& s, double freqHz);

// An analogue crossover filter: a low-pass prototype 1 / D(s) with D(0) = 1, shifted to its
// corner frequency, or the high-pass made from it by s -> 1 / s.
class CrossoverFilter {
  public:
    static constexpr int kMaxOrder = 8;

    // The filter of a crossover side: slope index 0..7 is an order 1..8 filter (6 dB per
    // octave per order). Butterworth reads -3.01 dB at its corner; Linkwitz-Riley -6.02 dB
    // (two Butterworth filters of half the order; an odd order N = 2m + 1 is the Butterworth
    // of order m + 1 times the one of order m, and order 1 a first-order section placed to
    // read -6.02 dB at the corner); Bessel is normalised to -3.01 dB at its corner. Nothing
    // for type none, an unknown type or slope, or a corner that is not above 0 Hz.
    static std::optional<CrossoverFilter> make(Int32 type, Int32 slopeIndex, double cornerHz,
                                               Int32 side);

    int order() const { return order_; }
    // The denominator D at the normalised frequency of `freqHz` (H = 1 / D).
    Complex denominator(double freqHz) const;
    // The filter's response at `freqHz`.
    Complex response(double freqHz) const { return 1.0 / denominator(freqHz); }
    // Multiplies the denominator at each of `n` frequencies into the running complex
    // products (re[i], im[i]).
    void multiplyDenominator(const double* freqHz, double* re, double* im, size_t n) const;

  private:
    std::array<double, kMaxOrder + 1> d_{};  // ascending powers of s, d_[0] = 1
    int order_ = 0;
    bool highPass_ = false;
    double corner_ = 1;
};

// The FIR side's power gain at `freqHz`: 1 / (x^n + 1) with n = 10 * type + 10 and x the
// corner over the frequency on the low side (0), the frequency over the corner on the high
// side (1). It has no phase.
double firPowerGain(Int32 firType, double cornerHz, Int32 side, double freqHz);

// An angle wrapped fully into (-pi, pi].
double wrapPhase(double radians);

// Magnitude in dB and phase in radians, with the graph's sign.
struct Point {
    double magDb = 0;
    double phase = 0;
};
Point toPoint(Complex h);

}  // namespace qv::graph
