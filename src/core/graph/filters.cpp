/*
 * Models the graph's filters. Equaliser bands become normalised biquad sections from level,
 * frequency and width. Crossover sides become analogue denominator polynomials: Butterworth as
 * products of quadratic pole pairs, Linkwitz-Riley as products of two Butterworth polynomials, and
 * Bessel from the reverse Bessel recurrence rescaled to -3.01 dB at the normalised frequency 1.
 * These polynomials are evaluated by Horner's rule at s = j f / fc, or at its reciprocal for the
 * high-pass. Responses are turned into dB and the negated, wrapped phase.
 */
#include "graph/filters.h"

#include <cmath>
#include <numbers>

namespace qv::graph {

namespace {

using Poly = std::array<double, CrossoverFilter::kMaxOrder + 1>;

// Division by a small a0 can give infinities or NaNs; designBand uses this to refuse such
// sections.
bool finite(const Section& s) {
    return std::isfinite(s.b0) && std::isfinite(s.b1) && std::isfinite(s.b2) &&
           std::isfinite(s.a1) && std::isfinite(s.a2);
}

// p * q, both of degree <= kMaxOrder with the product's degree within it.
Poly times(const Poly& p, int pn, const Poly& q, int qn) {
    Poly r{};
    for (int i = 0; i <= pn; ++i)
        for (int j = 0; j <= qn; ++j) r[static_cast<size_t>(i + j)] += p[i] * q[j];
    return r;
}

// The Butterworth polynomial of order n (1..8): its poles on the unit circle, paired.
Poly butterworth(int n) {
    Poly p{};
    p[0] = 1;
    int degree = 0;
    // Pair k contributes s^2 + 2 sin((2k - 1) pi / 2n) s + 1; for n = 2, sigma = sin(pi / 4) =
    // 0.7071, giving 1 + 1.414 s + s^2.
    for (int k = 1; k <= n / 2; ++k) {
        const double sigma = std::sin((2 * k - 1) * std::numbers::pi / (2.0 * n));
        const Poly quad{1, 2 * sigma, 1};
        p = times(p, degree, quad, 2);
        degree += 2;
    }
    // An odd order adds the real pole at s = -1 as the factor 1 + s, in ascending powers.
    if (n % 2 == 1) p = times(p, degree, Poly{1, 1}, 1);
    return p;
}

Complex horner(const Poly& d, int order, Complex s) {
    // Starts from the highest coefficient and folds down to d[0].
    Complex acc(d[static_cast<size_t>(order)], 0);
    for (int k = order - 1; k >= 0; --k) acc = acc * s + d[static_cast<size_t>(k)];
    return acc;
}

// The Bessel polynomial of order n (1..8), scaled to D(0) = 1 and in frequency so that
// |1 / D(j)| is -3.01 dB.
Poly bessel(int n) {
    // reverse Bessel polynomials: t0 = 1, t1 = s + 1, tk = (2k - 1) t(k-1) + s^2 t(k-2)
    Poly prev{}, cur{};
    prev[0] = 1;
    cur[0] = 1;
    cur[1] = 1;
    // For n = 2 the recurrence gives 3 (s + 1) + s^2 = 3 + 3 s + s^2.
    for (int k = 2; k <= n; ++k) {
        Poly next{};
        for (int i = 0; i <= k; ++i) {
            next[static_cast<size_t>(i)] = (2 * k - 1) * cur[static_cast<size_t>(i)];
            if (i >= 2) next[static_cast<size_t>(i)] += prev[static_cast<size_t>(i - 2)];
        }
        prev = cur;
        cur = next;
    }
    const double c0 = cur[0];
    // Dividing by the constant term gives D(0) = 1, so the pass band reads 0 dB; for n = 2 this is
    // 1 + s + s^2 / 3.
    for (double& c : cur) c /= c0;
    // |D(j w)| grows with w; find where |D|^2 = 2.
    double lo = 0, hi = 16;
    // This is a bisection on [0, 16]; 200 halvings narrow the interval far below double precision.
    for (int it = 0; it < 200; ++it) {
        const double mid = 0.5 * (lo + hi);
        if (std::norm(horner(cur, n, Complex(0, mid))) < 2.0)
            lo = mid;
        else
            hi = mid;
    }
    const double w3 = 0.5 * (lo + hi);
    double scale = 1;
    // Substituting s -> w3 s multiplies coefficient k by w3^k, which moves the -3.01 dB point to w
    // = 1.
    for (int k = 0; k <= n; ++k) {
        cur[static_cast<size_t>(k)] *= scale;
        scale *= w3;
    }
    return cur;
}

}  // namespace

// One octave gives sqrt(2) / (2 - 1) = 1.414. A width of 0 divides by zero, and a negative width
// gives a negative Q; designBand turns both down.
double bandQ(double bwOct) { return std::pow(2.0, bwOct / 2) / (std::pow(2.0, bwOct) - 1); }

double allPassRadius(double f0Hz, double q) {
    // k grows with the frequency. The radius starts at 1 - k, and a log term of q can only raise
    // it. The cap keeps the poles inside the unit circle.
    const double k = (f0Hz / 32000) * 0.6 + 0.001;
    double r = 1 - k + k * std::log10(q + 0.5) / 1.86;
    if (r < 1 - k) r = 1 - k;
    if (r > 0.999999) r = 0.999999;
    return r;
}

std::optional<Section> designBand(Int32 type, double levelDb, double f0Hz, double bwOct) {
    // This is the square root of the linear gain: +6 dB gives A = 10^0.15, about 1.41.
    const double A = std::pow(10.0, levelDb / 40);
    const double w0 = kTwoPi * f0Hz / kSampleRate;
    const double sw = std::sin(w0);
    const double cw = std::cos(w0);
    const double Q = bandQ(bwOct);
    const double alpha = (sw / 2) / Q;
    const double beta = sw * std::sqrt(A) / Q;
    // A width of no octaves or fewer has no finite, positive Q: such a band has no section.
    if (type != bandAllPass1 && !(Q > 0 && std::isfinite(Q))) return std::nullopt;

    double b0, b1, b2, a0, a1, a2;
    switch (type) {
        case bandPeaking:
            b0 = 1 + alpha * A;
            b1 = -2 * cw;
            b2 = 1 - alpha * A;
            a0 = 1 + alpha / A;
            a1 = -2 * cw;
            a2 = 1 - alpha / A;
            break;
        case bandLowShelf:
            b0 = A * ((A + 1) - (A - 1) * cw + beta);
            b1 = 2 * A * ((A - 1) - (A + 1) * cw);
            b2 = A * ((A + 1) - (A - 1) * cw - beta);
            a0 = (A + 1) + (A - 1) * cw + beta;
            a1 = -2 * ((A - 1) + (A + 1) * cw);
            a2 = (A + 1) + (A - 1) * cw - beta;
            break;
        case bandHighShelf:
            b0 = A * ((A + 1) + (A - 1) * cw + beta);
            b1 = -2 * A * ((A - 1) + (A + 1) * cw);
            b2 = A * ((A + 1) + (A - 1) * cw - beta);
            a0 = (A + 1) - (A - 1) * cw + beta;
            a1 = 2 * ((A - 1) - (A + 1) * cw);
            a2 = (A + 1) - (A - 1) * cw - beta;
            break;
        case bandAllPass1: {
            // The first-order all-pass uses only w0, which is why the Q check above exempts it.
            const double g = cw - sw / std::tan((w0 + kHalfPi) / 2);
            b0 = -g;
            b1 = 1;
            b2 = 0;
            a0 = 1;
            a1 = -g;
            a2 = 0;
            break;
        }
        case bandAllPass2: {
            const double r = allPassRadius(f0Hz, Q);
            // The numerator is the denominator reversed, so |H| = 1 at every frequency and only
            // the phase changes.
            b0 = r * r;
            b1 = -2 * r * std::cos(w0);
            b2 = 1;
            a0 = 1;
            a1 = -2 * r * std::cos(w0);
            a2 = r * r;
            break;
        }
        default:
            return std::nullopt;
    }
    // All five coefficients are divided by a0 so that the section matches the a0 = 1 form of
    // Section.
    const Section s{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
    if (!finite(s)) return std::nullopt;
    return s;
}

Complex sectionResponse(const Section& s, double freqHz) {
    const double w = kTwoPi * freqHz / kSampleRate;
    const Complex z1 = std::polar(1.0, -w);  // z^-1 on the unit circle
    const Complex z2 = z1 * z1;
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
}

std::optional<CrossoverFilter> CrossoverFilter::make(Int32 type, Int32 slopeIndex, double cornerHz,
                                                     Int32 side) {
    // Slope index 0..7 is filter order 1..8; an index of 8 would exceed the coefficient array.
    if (slopeIndex < 0 || slopeIndex >= kMaxOrder) return std::nullopt;
    if (side != sideHighPass && side != sideLowPass) return std::nullopt;
    if (!(cornerHz > 0) || !std::isfinite(cornerHz)) return std::nullopt;
    const int n = slopeIndex + 1;
    CrossoverFilter f;
    f.order_ = n;
    f.highPass_ = side == sideHighPass;
    f.corner_ = cornerHz;
    switch (type) {
        case crossoverButterworth:
            f.d_ = butterworth(n);
            break;
        case crossoverLinkwitzRiley:
            if (n == 1) {
                // |1 / (1 + sqrt(3) j)|^2 = 1/4 at the corner
                f.d_ = Poly{1, std::sqrt(3.0)};
            } else {
                // For n = 5 this gives hi = 3 and lo = 2, so Butterworth(3) times Butterworth(2),
                // of order 5. For n = 4 it gives Butterworth(2) squared.
                const int hi = (n + 1) / 2, lo = n / 2;
                f.d_ = times(butterworth(hi), hi, butterworth(lo), lo);
            }
            break;
        case crossoverBessel: {
            // The Bessel polynomials for orders 1..8 are built once, on first use, as a
            // function-local static; slot 0 stays unused.
            static const std::array<Poly, kMaxOrder + 1> besselTable = [] {
                std::array<Poly, kMaxOrder + 1> t{};
                for (int k = 1; k <= kMaxOrder; ++k) t[static_cast<size_t>(k)] = bessel(k);
                return t;
            }();
            f.d_ = besselTable[static_cast<size_t>(n)];
            break;
        }
        default:
            return std::nullopt;
    }
    return f;
}

Complex CrossoverFilter::denominator(double freqHz) const {
    // low-pass at s = j f / fc; the high-pass is the low-pass at 1 / s = -j fc / f
    const Complex s = highPass_ ? Complex(0, -corner_ / freqHz) : Complex(0, freqHz / corner_);
    return horner(d_, order_, s);
}

void CrossoverFilter::multiplyDenominator(const double* freqHz, double* re, double* im,
                                          size_t n) const {
    for (size_t i = 0; i < n; ++i) {
        // D at s = j y by Horner's rule; multiplying by j y turns (a, b) into (-b y, a y)
        const double y = highPass_ ? -corner_ / freqHz[i] : freqHz[i] / corner_;
        double a = d_[static_cast<size_t>(order_)], b = 0;
        for (int k = order_ - 1; k >= 0; --k) {
            // Each step computes (a + j b)(j y) = -b y + j a y and then adds the real coefficient
            // to the real part.
            const double na = -b * y + d_[static_cast<size_t>(k)];
            b = a * y;
            a = na;
        }
        // The complex multiplication is done in place; r holds the new real part until im is
        // updated.
        const double r = re[i] * a - im[i] * b;
        im[i] = re[i] * b + im[i] * a;
        re[i] = r;
    }
}

double firPowerGain(Int32 firType, double cornerHz, Int32 side, double freqHz) {
    // Type 0 gives exponent 10 and type 1 gives 20, so a higher type rolls off more steeply.
    const double n = 10.0 * firType + 10;
    const double x = side == sideHighPass ? cornerHz / freqHz : freqHz / cornerHz;
    // At the corner x = 1, so the power gain is 1/2 (-3.01 dB). A frequency of 0 on the low side
    // gives x^n = inf and a gain of 0.
    return 1 / (std::pow(x, n) + 1);
}

double wrapPhase(double radians) {
    if (!std::isfinite(radians)) return radians;
    constexpr double pi = std::numbers::pi;
    // std::remainder can return exactly -pi; that value is moved to +pi so the range is half-open.
    double p = std::remainder(radians, 2 * pi);  // [-pi, pi]
    if (p <= -pi) p += 2 * pi;
    return p;
}

// 10 log10 of |h|^2 is the gain in dB. The angle is negated to give the graph's sign.
Point toPoint(Complex h) { return {10 * std::log10(std::norm(h)), wrapPhase(-std::arg(h))}; }

}  // namespace qv::graph
