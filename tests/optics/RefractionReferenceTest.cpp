// SPDX-License-Identifier: GPL-3.0-or-later
// The exact refraction of tests/support/ExactRefraction.h checked against itself: three
// independent computations of the barometric ray, two of the homogeneous one, the
// first-order limit that every layered atmosphere shares, and the order of the polygon
// error. Nothing of the program is used here.
#include "support/ExactRefraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr Extended Degree = ExactPi / 180;

const std::vector<TNamedAtmosphere> BarometricCases = {
    {"Default_0C_1013mbar", ExactAtmosphereOf(0, 1013)},
    {"Warm_15C_1013mbar", ExactAtmosphereOf(15, 1013)},
    {"Dense_0C_3039mbar", ExactAtmosphereOf(0, 3039)},
};

class ExactBarometricRefraction : public testing::TestWithParam<TNamedAtmosphere> {};

// The quadrature over the zenith angle, the quadrature over t (r = r0 + t^2) and the RK4
// integration of the ray equation share nothing but the atmosphere.
TEST_P(ExactBarometricRefraction, ThreeIndependentMethodsAgree) {
    const TExactAtmosphere& A = GetParam().Atmosphere;
    for (const Extended ExitHeight : {100000.0L, 100750.0L}) {
        for (const Extended Degrees : {0.0L, 0.5L, 1.0L, 3.0L, 10.0L}) {
            SCOPED_TRACE("e = " + std::to_string(static_cast<double>(Degrees)) +
                         " deg, exit height " + std::to_string(static_cast<double>(ExitHeight)));
            const Extended e = Degrees * Degree;
            const Extended OverZenithAngle = ExactArrivalElevation(A, e, ExitHeight);
            const Extended OverRadius = RadialArrivalElevation(A, e, ExitHeight);
            const Extended RayEquation = RayEquationArrivalElevation(A, e, ExitHeight, 20);
            ASSERT_TRUE(std::isfinite(OverZenithAngle));
            EXPECT_NEAR(static_cast<double>(OverZenithAngle - OverRadius), 0, 1e-13);
            EXPECT_NEAR(static_cast<double>(OverZenithAngle - RayEquation), 0, 1e-12);
            // The quadrature has converged: a four times finer one gives the same.
            EXPECT_NEAR(
                static_cast<double>(OverZenithAngle - ExactArrivalElevation(A, e, ExitHeight, 256)),
                0, 1e-16);
            // Air bends the ray towards the ground: light arrives from below e.
            EXPECT_LT(OverZenithAngle, e);
        }
    }
}

// The polygon of straight chords through the same atmosphere converges to the exact ray,
// with an error proportional to the chord length: halving the chord halves the error
// (near the tangent point of a horizontal ray a little less).
TEST_P(ExactBarometricRefraction, ChordPolygonErrorIsFirstOrder) {
    const TExactAtmosphere& A = GetParam().Atmosphere;
    for (const Extended Degrees : {0.0L, 0.25L, 0.5L, 1.0L, 3.0L}) {
        SCOPED_TRACE("e = " + std::to_string(static_cast<double>(Degrees)) + " deg");
        const Extended e = Degrees * Degree;
        Extended LongExit = 0, ShortExit = 0;
        const Extended Long = SteppedArrivalElevation(A, e, 1000, LongExit);
        const Extended Short = SteppedArrivalElevation(A, e, 500, ShortExit);
        const Extended LongError = Long - ExactArrivalElevation(A, e, LongExit);
        const Extended ShortError = Short - ExactArrivalElevation(A, e, ShortExit);
        // Chords cut the curve short: the polygon bends the ray too little.
        EXPECT_GT(LongError, 0);
        EXPECT_GT(ShortError, 0);
        const Extended Ratio = ShortError / LongError;
        if (Degrees == 0) {
            EXPECT_GT(Ratio, 0.5L);
            EXPECT_LT(Ratio, 0.6L);
        } else {
            EXPECT_NEAR(static_cast<double>(Ratio), 0.5, 0.01);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Atmospheres, ExactBarometricRefraction, testing::ValuesIn(BarometricCases),
                         [](const testing::TestParamInfo<TNamedAtmosphere>& Info) {
                             return Info.param.Name;
                         });

// Homogeneous air: the trigonometric closed form and the vector construction of the same
// single refraction at the top sphere.
TEST(ExactHomogeneousRefraction, ClosedFormEqualsVectorConstruction) {
    for (const TExactAtmosphere& A :
         {ExactAtmosphereOf(0, 1013, true), ExactAtmosphereOf(15, 1013, true),
          ExactAtmosphereOf(0, 3039, true)}) {
        const Extended Top = ExactHomogeneousTop(A);
        for (const Extended Degrees : {-0.5L, 0.0L, 0.5L, 1.0L, 3.0L, 10.0L, 45.0L}) {
            SCOPED_TRACE("e = " + std::to_string(static_cast<double>(Degrees)) + " deg");
            const Extended e = Degrees * Degree;
            for (const Extended ExitHeight : {Top, Top + 100}) {
                const Extended Closed = HomogeneousArrivalElevation(A, e, ExitHeight);
                ASSERT_TRUE(std::isfinite(Closed));
                EXPECT_NEAR(static_cast<double>(
                                Closed - HomogeneousVectorArrivalElevation(A, e, ExitHeight)),
                            0, 1e-16);
            }
        }
    }
}

// Far from the horizon every layered atmosphere refracts by the series of Laplace and
// Oriani, R = a tan z0 - b tan^3 z0 with a = (n0 - 1)(1 - H / r0) and
// b = (n0 - 1)(H / r0 - (n0 - 1) / 2), whatever its structure: only the reduced height
// H (the height of the homogeneous air with the same column of refractivity) enters.
// Straight up there is no refraction at all.
TEST(ExactRefraction, HighElevationsFollowTheSeriesOfLaplaceAndOriani) {
    for (const TExactAtmosphere& A :
         {ExactAtmosphereOf(0, 1013), ExactAtmosphereOf(0, 1013, true), ExactAtmosphereOf(15, 1013),
          ExactAtmosphereOf(0, 3039, true)}) {
        const Extended Top = ExactAtmosphereTop(A);
        const Extended ReducedHeight = A.Homogeneous ? Top : 1 / ExactPressureDecay(A);
        const Extended N = ExactGroundRefractivity(A), Flat = ReducedHeight / A.EarthRadius;
        for (const Extended Degrees : {30.0L, 45.0L, 60.0L}) {
            SCOPED_TRACE("e = " + std::to_string(static_cast<double>(Degrees)) + " deg");
            const Extended e = Degrees * Degree, t = std::tan(ExactPi / 2 - e);
            const Extended Refraction = e - ExactArrivalElevation(A, e, Top);
            const Extended Series = N * (1 - Flat) * t - N * (Flat - N / 2) * t * t * t;
            // The next term is of order (H / r0)^2 tan^5 z0.
            EXPECT_NEAR(static_cast<double>(Refraction / Series), 1, 1e-4);
        }
        EXPECT_NEAR(static_cast<double>(ExactArrivalElevation(A, ExactPi / 2, Top)),
                    static_cast<double>(ExactPi / 2), 1e-15);
    }
}

}  // namespace
