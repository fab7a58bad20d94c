// SPDX-License-Identifier: GPL-3.0-or-later
// The exact refraction of a ray that leaves the ground at apparent elevation e, for the
// two atmosphere models of the program, computed without the ray stepping.
//
// A spherically layered atmosphere keeps Bouguer's invariant along every ray:
//   n(r) * r * sin z = n0 * r0 * cos e = K,
// z the zenith angle at the ray's point, r its distance from the earth's centre,
// r0 = EarthRadius. The ray's direction, seen in the observer's frame (+Z up at the foot
// point), has the elevation
//   E(r) = pi/2 - z(r) - phi(r),
// phi the geocentric angle travelled, dphi/dr = tan z / r. E(r) at the exit radius is the
// "arrival elevation" that the program's TraceToSpace leaves in its ray's direction, and
// e - E is the refraction of a star at infinity.
//
// Three independent ways are given for the barometric model, all in extended precision:
//   ExactArrivalElevation:         phi as a quadrature over z (regular at e = 0);
//   RadialArrivalElevation:        phi as a quadrature over t, r = r0 + t^2 (regular too);
//   RayEquationArrivalElevation:   a fine RK4 integration of d(n t)/ds = grad n.
// For the homogeneous model: a straight line and one refraction n0 -> 1 at a sphere, in a
// closed trigonometric form and in vector form.
//
// The atmosphere formulas are written out here again, from the physics, so that the tests
// catch a wrong constant in the program's own atmosphere code.
#pragma once

#include "geometry/Extended.h"

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>

struct TExactAtmosphere {
    Extended EarthRadius = 6370000.0L;    // m
    Extended Temperature = 273.15L;       // K, the same at all heights
    Extended GroundPressure = 101300.0L;  // Pa
    bool Homogeneous = false;
};

// An atmosphere as the user enters it: degrees Celsius and mbar.
inline TExactAtmosphere ExactAtmosphereOf(Extended Celsius, Extended Millibar,
                                          bool Homogeneous = false) {
    TExactAtmosphere A;
    A.Temperature = Celsius + 273.15L;
    A.GroundPressure = Millibar * 100;
    A.Homogeneous = Homogeneous;
    return A;
}

// A case of a table-driven test.
struct TNamedAtmosphere {
    std::string Name;
    TExactAtmosphere Atmosphere;
};

inline void PrintTo(const TNamedAtmosphere& Case, std::ostream* Out) {
    *Out << Case.Name;
}

inline constexpr Extended ExactPi = 3.141592653589793238462643383279502884L;
inline constexpr Extended ExactBarometricTop = 100000.0L;  // m

// n0 - 1 = 77.6e-6 * P[hPa] / T[K]: dry air, first term of the Smith-Weintraub formula.
inline Extended ExactGroundRefractivity(const TExactAtmosphere& A) {
    return ((A.GroundPressure * 0.01L) * (77.6L / A.Temperature)) * 1e-6L;
}

// 1/m: inverse scale height M g / (R T) of the isothermal barometric formula, with
// M g = 0.282528 kg m/(mol s^2) and the gas constant 8.307230459454512173 J/(mol K) of the
// program's molar volume.
inline Extended ExactPressureDecay(const TExactAtmosphere& A) {
    return 0.282528L / (8.307230459454512173L * A.Temperature);
}

// m: height of the homogeneous atmosphere R T / (M g), with R = 8.314 J/(mol K).
inline Extended ExactHomogeneousTop(const TExactAtmosphere& A) {
    return (8.314L * A.Temperature) / 0.282528L;
}

inline Extended ExactAtmosphereTop(const TExactAtmosphere& A) {
    return A.Homogeneous ? ExactHomogeneousTop(A) : ExactBarometricTop;
}

// n at height h (m) of the barometric model: 1 + (n0 - 1) exp(-h / scale height).
inline Extended ExactIndexAt(const TExactAtmosphere& A, Extended h) {
    if (A.Homogeneous) h = 0;
    return 1.0L + ExactGroundRefractivity(A) * std::exp(-ExactPressureDecay(A) * h);
}

// dn/dr (1/m) of the barometric model.
inline Extended ExactIndexSlopeAt(const TExactAtmosphere& A, Extended h) {
    const Extended k = ExactPressureDecay(A);
    return -k * ExactGroundRefractivity(A) * std::exp(-k * h);
}

// The integral of f over [a, b] by composite 20-point Gauss-Legendre quadrature on
// Panels equal panels. The nodes are found once, by Newton's method on P20, in extended
// precision.
template <typename F>
Extended GaussLegendre(F f, Extended a, Extended b, int Panels) {
    constexpr int Order = 20;
    struct TRule {
        std::array<Extended, Order> Node{}, Weight{};
    };
    static const TRule Rule = [] {
        TRule R;
        for (int i = 0; i < Order; ++i) {
            Extended x = std::cos(ExactPi * (i + 0.75L) / (Order + 0.5L));
            Extended dp = 0;
            for (int iteration = 0; iteration < 100; ++iteration) {
                // P_n(x) by the three-term recurrence, and its derivative.
                Extended p0 = 1, p1 = x;
                for (int n = 2; n <= Order; ++n) {
                    const Extended p2 = ((2 * n - 1) * x * p1 - (n - 1) * p0) / n;
                    p0 = p1;
                    p1 = p2;
                }
                dp = Order * (x * p1 - p0) / (x * x - 1);
                const Extended dx = p1 / dp;
                x -= dx;
                if (std::fabs(dx) < 1e-19L) break;
            }
            R.Node[i] = x;
            R.Weight[i] = 2 / ((1 - x * x) * dp * dp);
        }
        return R;
    }();
    const Extended width = (b - a) / Panels;
    Extended sum = 0;
    for (int p = 0; p < Panels; ++p) {
        const Extended mid = a + (p + 0.5L) * width;
        Extended panel = 0;
        for (int i = 0; i < Order; ++i)
            panel += Rule.Weight[i] * f(mid + 0.5L * width * Rule.Node[i]);
        sum += 0.5L * width * panel;
    }
    return sum;
}

// NaN: the ray of this elevation does not reach the exit height (it is bent back).
inline Extended NoArrival() {
    return std::numeric_limits<Extended>::quiet_NaN();
}

// Homogeneous model, closed form: the ray runs straight from the foot point to the sphere
// r1 = EarthRadius + ExitHeight, where the zenith angle is z1 with sin z1 = r0 cos e / r1,
// and is refracted there into vacuum, sin z' = n0 sin z1. A straight line keeps its
// elevation in the observer's frame, so E = e + z1 - z'. ExitHeight is the height of the
// sphere at which the refraction happens (the top of the homogeneous atmosphere, or the
// program's exit point just beyond it). Valid for 0 <= e <= pi/2 and for rays into the
// ground (e < 0), which cross the earth and leave on the far side.
inline Extended HomogeneousArrivalElevation(const TExactAtmosphere& A, Extended e,
                                            Extended ExitHeight) {
    const Extended r0 = A.EarthRadius, r1 = r0 + ExitHeight;
    const Extended n0 = 1.0L + ExactGroundRefractivity(A);
    const Extended sinInside = r0 * std::cos(e) / r1;
    const Extended sinOutside = n0 * sinInside;
    if (sinOutside > 1) return NoArrival();
    return e + std::asin(sinInside) - std::asin(sinOutside);
}

// Homogeneous model once more, in vectors: intersect the straight ray with the sphere by
// the quadratic |P + s D|^2 = r1^2, split the direction at the exit point into its radial
// and tangential parts, scale the tangential part by n0 and rebuild the radial part.
inline Extended HomogeneousVectorArrivalElevation(const TExactAtmosphere& A, Extended e,
                                                  Extended ExitHeight) {
    const Extended r0 = A.EarthRadius, r1 = r0 + ExitHeight;
    const Extended n0 = 1.0L + ExactGroundRefractivity(A);
    const Extended dx = std::cos(e), dy = std::sin(e);  // y up at the foot point (0, r0)
    // s^2 + 2 s r0 dy + r0^2 - r1^2 = 0, the positive root without cancellation.
    const Extended q = ExitHeight * (r0 + r1);
    const Extended s = q / (r0 * dy + std::sqrt(r0 * r0 * dy * dy + q));
    const Extended px = s * dx, py = r0 + s * dy;
    const Extended ux = px / r1, uy = py / r1;    // outward unit normal
    const Extended radial = dx * ux + dy * uy;    // cos z1
    const Extended tx = n0 * (dx - radial * ux);  // tangential part in vacuum
    const Extended ty = n0 * (dy - radial * uy);
    const Extended tangential2 = tx * tx + ty * ty;
    if (tangential2 > 1) return NoArrival();
    const Extended c = std::sqrt(1 - tangential2);
    return std::atan2(ty + c * uy, tx + c * ux);
}

// Barometric model: E at the exit height by a quadrature over the zenith angle. From the
// invariant, d(n r) = -n r cot z dz, so dphi = tan z dr / r = -n / (n + r dn/dr) dz, which
// is smooth also at the tangent point of a horizontal ray. r(z) solves n(r) r = K / sin z
// (Newton). Requires n r to grow with r (no ducting), else gives NaN.
inline Extended ExactArrivalElevation(const TExactAtmosphere& A, Extended e, Extended ExitHeight,
                                      int Panels = 64) {
    if (A.Homogeneous) return HomogeneousArrivalElevation(A, e, ExitHeight);
    const Extended r0 = A.EarthRadius;
    const Extended n0 = ExactIndexAt(A, 0);
    const Extended K = n0 * r0 * std::cos(e);
    const auto nrGrowth = [&](Extended h) {  // d(n r)/dr
        return ExactIndexAt(A, h) + (r0 + h) * ExactIndexSlopeAt(A, h);
    };
    // d(n r)/dr is smallest at the ground (n'' > 0 is small against n'/r), check both ends.
    if (nrGrowth(0) <= 0 || nrGrowth(ExitHeight) <= 0) return NoArrival();
    const Extended r1 = r0 + ExitHeight;
    const Extended z0 = ExactPi / 2 - e;
    const Extended z1 = std::asin(K / (ExactIndexAt(A, ExitHeight) * r1));
    Extended hGuess = 0;
    const auto heightAt = [&](Extended z) {
        const Extended target = K / std::sin(z);
        Extended h = hGuess;
        for (int iteration = 0; iteration < 60; ++iteration) {
            const Extended dh = (ExactIndexAt(A, h) * (r0 + h) - target) / nrGrowth(h);
            h -= dh;
            if (std::fabs(dh) < 1e-12L) break;
        }
        hGuess = h;
        return h;
    };
    const Extended phi = GaussLegendre(
        [&](Extended z) {
            const Extended h = heightAt(z);
            return ExactIndexAt(A, h) / nrGrowth(h);
        },
        z1, z0, Panels);
    return ExactPi / 2 - z1 - phi;
}

// Barometric model, the second quadrature: phi = integral of K / (r sqrt(n^2 r^2 - K^2)) dr,
// with r = r0 + t^2 to remove the inverse square root at the tangent point, and
// n r - K formed without cancellation. z at the exit from the invariant.
inline Extended RadialArrivalElevation(const TExactAtmosphere& A, Extended e, Extended ExitHeight,
                                       int Panels = 256) {
    const Extended r0 = A.EarthRadius;
    const Extended c = ExactGroundRefractivity(A), k = ExactPressureDecay(A);
    const Extended n0 = 1.0L + c;
    const Extended K = n0 * r0 * std::cos(e);
    const Extended s = std::sin(e / 2);
    const auto integrand = [&](Extended t) {
        const Extended h = t * t, r = r0 + h;
        const Extended nr = (1.0L + c * std::exp(-k * h)) * r;
        // n r - K = (n - n0) r + n0 h + n0 r0 (1 - cos e)
        const Extended below = c * std::expm1(-k * h) * r + n0 * h + n0 * r0 * 2 * s * s;
        if (below <= 0) return std::numeric_limits<Extended>::quiet_NaN();
        return 2 * t * K / (r * std::sqrt(below * (nr + K)));
    };
    const Extended phi = GaussLegendre(integrand, 0, std::sqrt(ExitHeight), Panels);
    const Extended z1 = std::asin(K / (ExactIndexAt(A, ExitHeight) * (r0 + ExitHeight)));
    return ExactPi / 2 - z1 - phi;
}

// Barometric model, the ray equation d/ds (n dx/ds) = grad n, by the classical RK4 method
// with arc-length step Step (m), in the vertical plane of the ray (y up at the foot point
// (0, r0), the earth's centre at the origin). The last step is shortened by bisection so
// that it ends on the exit sphere. Independent of Bouguer's invariant.
inline Extended RayEquationArrivalElevation(const TExactAtmosphere& A, Extended e,
                                            Extended ExitHeight, Extended Step = 10) {
    struct TState {
        Extended X, Y, PX, PY;  // position (m) and n times the unit direction
    };
    const Extended r0 = A.EarthRadius, r1 = r0 + ExitHeight;
    const auto derivative = [&](const TState& S) {
        const Extended r = std::sqrt(S.X * S.X + S.Y * S.Y), h = r - r0;
        const Extended n = ExactIndexAt(A, h), g = ExactIndexSlopeAt(A, h) / r;
        return TState{S.PX / n, S.PY / n, g * S.X, g * S.Y};
    };
    const auto rk4 = [&](const TState& S, Extended ds) {
        const auto along = [](const TState& S, const TState& D, Extended f) {
            return TState{S.X + f * D.X, S.Y + f * D.Y, S.PX + f * D.PX, S.PY + f * D.PY};
        };
        const TState k1 = derivative(S);
        const TState k2 = derivative(along(S, k1, ds / 2));
        const TState k3 = derivative(along(S, k2, ds / 2));
        const TState k4 = derivative(along(S, k3, ds));
        const auto mix = [&](Extended a, Extended b, Extended c, Extended d) {
            return (a + 2 * b + 2 * c + d) * (ds / 6);
        };
        return TState{S.X + mix(k1.X, k2.X, k3.X, k4.X), S.Y + mix(k1.Y, k2.Y, k3.Y, k4.Y),
                      S.PX + mix(k1.PX, k2.PX, k3.PX, k4.PX),
                      S.PY + mix(k1.PY, k2.PY, k3.PY, k4.PY)};
    };
    const auto radius = [](const TState& S) { return std::sqrt(S.X * S.X + S.Y * S.Y); };
    const Extended n0 = ExactIndexAt(A, 0);
    TState S{0, r0, n0 * std::cos(e), n0 * std::sin(e)};
    for (long steps = 0; steps < 100000000L; ++steps) {
        const TState next = rk4(S, Step);
        if (radius(next) < r0 - 1) return NoArrival();  // bent back into the ground
        if (radius(next) >= r1) {
            Extended low = 0, high = Step;
            for (int i = 0; i < 80; ++i) {
                const Extended mid = (low + high) / 2;
                (radius(rk4(S, mid)) < r1 ? low : high) = mid;
            }
            S = rk4(S, high);
            return std::atan2(S.PY, S.PX);
        }
        S = next;
    }
    return NoArrival();
}

// Barometric model, the polygon of straight chords of length Step (m) through the exact
// atmosphere, written with the invariant instead of vectors: from a vertex at radius r with
// zenith angle z, the chord ends at r' = sqrt(r^2 + L^2 + 2 r L cos z) with the geometric
// zenith angle zeta (sin zeta = r sin z / r'), and the refraction at the sphere through
// the end point gives sin z' = n(r) sin zeta / n(r'). This is the exact ray through an
// atmosphere of thin shells, each with the index of its lower boundary, the boundaries
// lying at the polygon's own vertices. It ends at the first vertex above the top; its
// exit height is returned in ExitHeight.
inline Extended SteppedArrivalElevation(const TExactAtmosphere& A, Extended e, Extended Step,
                                        Extended& ExitHeight) {
    const Extended r0 = A.EarthRadius, top = ExactAtmosphereTop(A);
    Extended r = r0, n = ExactIndexAt(A, 0);
    Extended sinZ = std::cos(e), cosZ = std::sin(e), phi = 0;
    for (long steps = 0; steps < 10000000L; ++steps) {
        const Extended r1 = std::sqrt(r * r + Step * Step + 2 * r * Step * cosZ);
        const Extended sinZeta = r * sinZ / r1, cosZeta = (r * cosZ + Step) / r1;
        phi += std::atan2(sinZ, cosZ) - std::atan2(sinZeta, cosZeta);
        const Extended n1 = ExactIndexAt(A, r1 - r0);
        const Extended sinRefracted = n * sinZeta / n1;
        if (sinRefracted > 1) return NoArrival();
        const Extended cosRefracted =
            std::copysign(std::sqrt(1 - sinRefracted * sinRefracted), cosZeta);
        r = r1;
        n = n1;
        sinZ = sinRefracted;
        cosZ = cosRefracted;
        if (r - r0 > top) {
            ExitHeight = r - r0;
            return ExactPi / 2 - std::atan2(sinZ, cosZ) - phi;
        }
    }
    return NoArrival();
}
