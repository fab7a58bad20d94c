// SPDX-License-Identifier: GPL-3.0-or-later
// TraceToSpace against the exact refraction of a spherically layered atmosphere
// (tests/support/ExactRefraction.h): the arrival elevations at 0 ... 3 degrees.
// (Bouguer's invariant at every vertex is checked in RaySteppingTest.cpp.)
#include "support/TracedArrival.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr Extended Degree = ExactPi / 180;

// The program's atmosphere of the case.
class ProgramAtmosphere : public testing::TestWithParam<TNamedAtmosphere> {
protected:
    const TAtmosphere Air = ProgramAtmosphereOf(GetParam().Atmosphere);
};

std::string ElevationName(Extended Degrees) {
    return "e = " + std::to_string(static_cast<double>(Degrees)) + " deg";
}

std::vector<Extended> QuarterDegreesUpTo3() {
    std::vector<Extended> Degrees;
    for (int i = 0; i <= 12; ++i)
        Degrees.push_back(i * 0.25L);
    return Degrees;
}

using TracedBarometricRefraction = ProgramAtmosphere;

// The program's index is the reference atmosphere's: constants, units and order.
TEST_P(TracedBarometricRefraction, RefractiveIndexIsTheReferenceAtmosphere) {
    const TExactAtmosphere& A = GetParam().Atmosphere;
    for (const Extended h : {-1000.0L, 0.0L, 1000.0L, 8000.0L, 30000.0L, 100000.0L}) {
        const Extended Expected = ExactIndexAt(A, h) - 1;
        EXPECT_NEAR(static_cast<double>((RefractiveIndexAt(Air, h) - 1) / Expected), 1, 1e-14)
            << "h = " << static_cast<double>(h) << " m";
    }
    EXPECT_EQ(Air.AtmosphereTop, ExactBarometricTop);
}

// The polygon's arrival elevation lies above the exact one (the chords bend the light too
// little), most near the horizon and less with every quarter degree; the difference is
// that of the same chord polygon computed with the invariant through the exact
// atmosphere, which converges to the exact ray in first order of the 1000 m step.
TEST_P(TracedBarometricRefraction, ArrivalDiffersFromExactByTheFirstOrderPolygonError) {
    const TExactAtmosphere& A = GetParam().Atmosphere;
    Extended PreviousDifference = INFINITY;
    for (const Extended Degrees : QuarterDegreesUpTo3()) {
        SCOPED_TRACE(ElevationName(Degrees));
        const Extended e = Degrees * Degree;
        const TTracedArrival Traced = TracedArrival(Air, e);
        ASSERT_TRUE(Traced.Valid);
        EXPECT_GT(Traced.Height, 100000.0L);
        EXPECT_LE(Traced.Height, 101000.0L);

        const Extended Difference = Traced.Elevation - ExactArrivalElevation(A, e, Traced.Height);
        EXPECT_GT(Difference, 0);
        EXPECT_LT(Difference, PreviousDifference);
        PreviousDifference = Difference;

        Extended ChordExit = 0;
        const Extended Chords = SteppedArrivalElevation(A, e, 1000, ChordExit);
        EXPECT_NEAR(static_cast<double>(Traced.Elevation - Chords), 0, 1e-13);
        EXPECT_NEAR(static_cast<double>(Traced.Height - ChordExit), 0, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Atmospheres, TracedBarometricRefraction,
    testing::Values(TNamedAtmosphere{"Default_0C_1013mbar", ExactAtmosphereOf(0, 1013, false)},
                    TNamedAtmosphere{"Warm_15C_1013mbar", ExactAtmosphereOf(15, 1013, false)},
                    TNamedAtmosphere{"Dense_0C_3039mbar", ExactAtmosphereOf(0, 3039, false)}),
    [](const testing::TestParamInfo<TNamedAtmosphere>& Info) { return Info.param.Name; });

using TracedHomogeneousRefraction = ProgramAtmosphere;

// One straight run and one refraction into vacuum at the exit point Q, which the 100 m
// search puts up to 100 m beyond the top sphere: the arrival elevation is the closed form
// at |Q|, and it lies between the closed forms at the top sphere and 100 m above it (a
// refraction higher up sees the ray a little steeper and bends it less).
TEST_P(TracedHomogeneousRefraction, ArrivalIsTheSingleRefractionAtTheExitPoint) {
    const TExactAtmosphere& A = GetParam().Atmosphere;
    const Extended Top = ExactHomogeneousTop(A);
    EXPECT_NEAR(static_cast<double>(Air.AtmosphereTop / Top), 1, 1e-18);
    for (const Extended Degrees : QuarterDegreesUpTo3()) {
        SCOPED_TRACE(ElevationName(Degrees));
        const Extended e = Degrees * Degree;
        TRay Ray;
        FootPointRay(Air, 0, e, Ray);
        const Extended Invariant = RefractiveIndexAt(Air, 0) * Air.EarthRadius * std::cos(e);
        Extended Height = 0;
        TraceToSpace(Air, Ray, Height);
        ASSERT_TRUE(Ray.Valid);
        EXPECT_GT(Height, Top);
        EXPECT_LE(Height, Top + 100);
        TPolar Arrival;
        VectorToPolar(Ray.Direction, Arrival);
        EXPECT_NEAR(
            static_cast<double>(Arrival.Elevation - HomogeneousArrivalElevation(A, e, Height)), 0,
            1e-15);
        EXPECT_GT(Arrival.Elevation, HomogeneousArrivalElevation(A, e, Top));
        EXPECT_LT(Arrival.Elevation, HomogeneousArrivalElevation(A, e, Top + 100));
        // In vacuum the index is 1: r sin z of the outgoing ray is n0 r0 cos e.
        TVector Cross;
        CrossProduct(Ray.Origin, Ray.Direction, Cross);
        EXPECT_NEAR(static_cast<double>(Cross.Length / Invariant), 1, 1e-16);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Atmospheres, TracedHomogeneousRefraction,
    testing::Values(TNamedAtmosphere{"Default_0C_1013mbar", ExactAtmosphereOf(0, 1013, true)},
                    TNamedAtmosphere{"Warm_15C_1013mbar", ExactAtmosphereOf(15, 1013, true)},
                    TNamedAtmosphere{"Dense_0C_3039mbar", ExactAtmosphereOf(0, 3039, true)}),
    [](const testing::TestParamInfo<TNamedAtmosphere>& Info) { return Info.param.Name; });

}  // namespace
