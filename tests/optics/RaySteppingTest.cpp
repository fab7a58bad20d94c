// SPDX-License-Identifier: GPL-3.0-or-later
// Ray stepping through the spherical atmosphere: vertical and horizontal traces, the
// conserved quantity of refraction at spherical layers, the single refraction of the
// homogeneous model, in-place steps, and traces that must end however bad the input.
#include "geometry/Raytrace.h"
#include "optics/Atmosphere.h"
#include "optics/OpticsTestSupport.h"
#include "optics/RayStepping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The atmosphere traced through, set by Use.
TAtmosphere Air;

const Extended NotANumber = std::numeric_limits<Extended>::quiet_NaN();

// Default entries: 6370 km, 0 degrees Celsius, 1013 mbar.
class RayStepping : public testing::Test {
protected:
    void SetUp() override { Use(false); }

    static void Use(bool Homogeneous) {
        Air.EarthRadius = 6370000;
        Air.Temperature = 273.15L;
        Air.GroundPressure = 101300;
        Air.HomogeneousAtmosphere = Homogeneous;
        DeriveAtmosphereConstants(Air);
    }

    // From the foot point at elevation and azimuth (rad), as the scene builds its rays.
    static TRay StartRay(Extended Elevation, Extended Azimuth = 0) {
        TRay Ray;
        FootPointRay(Air, Azimuth, Elevation, Ray);
        return Ray;
    }

    // TraceToSpace's loop step by step; the number of steps made.
    static int CountedTrace(TRay& Ray, Extended& Height) {
        int Steps = 0;
        do {
            if (Air.HomogeneousAtmosphere)
                StepHomogeneous(Air, Ray, Ray, Height);
            else
                StepBarometric(Air, Ray, Ray, Height);
            ++Steps;
        } while (!(Height > Air.AtmosphereTop) && Ray.Valid);
        return Steps;
    }

    // TraceToSpace and the counted loop end alike; the number of steps.
    static int TraceAndCount(TRay& Ray, Extended& Height) {
        TRay Counted = Ray;
        Extended CountedHeight = 0;
        const int Steps = CountedTrace(Counted, CountedHeight);
        TraceToSpace(Air, Ray, Height);
        ExpectSameRay(Counted, Ray);
        EXPECT_EQ(CountedHeight, Height);
        return Steps;
    }

    static Extended ElevationOf(const TVector& V) {
        TPolar P;
        VectorToPolar(V, P);
        return P.Elevation;
    }
};

// Each step adds 1000 m and leaves the direction vertical.
TEST_F(RayStepping, VerticalBarometricTraceTakes101Steps) {
    TRay Ray = StartRay(HalfPi);
    SetVector(Ray.Direction, 0, 0, 1);
    for (int k = 1; k <= 100; ++k) {
        Extended Height = 0;
        StepBarometric(Air, Ray, Ray, Height);
        ASSERT_EQ(1000 * k, Height) << k;
        ASSERT_TRUE(Ray.Valid);
        ExpectSameVector(VectorOf(1, 0, 0, 1), Ray.Direction);
    }
    TRay Traced = StartRay(HalfPi);
    SetVector(Traced.Direction, 0, 0, 1);
    Extended Height = 0;
    EXPECT_EQ(101, TraceAndCount(Traced, Height));
    EXPECT_EQ(101000, Height);
    EXPECT_TRUE(Traced.Valid);
    ExpectSameVector(VectorOf(1, 0, 0, 1), Traced.Direction);
}

// One step to the first of 101, 201, 301 ... m beyond the top, still straight up.
TEST_F(RayStepping, VerticalHomogeneousTraceIsOneStep) {
    Use(true);
    TRay Ray = StartRay(0);
    SetVector(Ray.Direction, 0, 0, 1);
    Extended Height = 0;
    EXPECT_EQ(1, TraceAndCount(Ray, Height));
    const Extended Expected = 100 * std::ceil((Air.AtmosphereTop - 1) / 100) + 1;
    EXPECT_GT(Expected, Air.AtmosphereTop);
    EXPECT_LE(Expected - 100, Air.AtmosphereTop);
    EXPECT_EQ(8101, Expected);
    EXPECT_LE(fabsl(Height - Expected), 1e-9L);
    EXPECT_TRUE(Ray.Valid);
    ExpectNearVector(0, 0, 1, Ray.Direction, 1e-19L);
}

// The light of a source below the horizontal plane arrives horizontally.
TEST_F(RayStepping, HorizontalBarometricTraceLeavesBelowTheHorizontalPlane) {
    TRay Ray = StartRay(0);
    TRay First = Ray;
    Extended Height = 0;
    StepBarometric(Air, First, First, Height);
    // The straight chord of 1000 m rises by sqrt(R^2 + L^2) - R = L^2 / (2R) to first order.
    const Extended R = Air.EarthRadius;
    EXPECT_LE(fabsl(Height - 1000000 / (RunTimeSqrt(R * R + 1000000) + R)), 1e-9L);
    EXPECT_NEAR(1000000 / (2 * 6370000.0), static_cast<double>(Height), 1e-9);

    const int Steps = TraceAndCount(Ray, Height);
    EXPECT_GT(Steps, 1000);
    EXPECT_TRUE(Ray.Valid);
    EXPECT_GT(Height, Air.AtmosphereTop);
    EXPECT_LE(Height, Air.AtmosphereTop + 1000);
    const Extended Arrival = ElevationOf(Ray.Direction);
    EXPECT_LT(Arrival, 0);
    // The refraction at the horizon of this dry isothermal air, about two thirds of a degree.
    EXPECT_GT(Arrival, -1.5L * Pi / 180);
    EXPECT_LT(Arrival, -0.3L * Pi / 180);
    EXPECT_LE(fabsl(Ray.Direction.Length - 1), 1e-18L);
}

TEST_F(RayStepping, HorizontalHomogeneousTraceBendsLessThanBarometric) {
    TRay Barometric = StartRay(0);
    Extended Height = 0;
    TraceToSpace(Air, Barometric, Height);

    Use(true);
    TRay Ray = StartRay(0);
    EXPECT_EQ(1, TraceAndCount(Ray, Height));
    EXPECT_TRUE(Ray.Valid);
    EXPECT_GT(Height, Air.AtmosphereTop);
    EXPECT_LT(Height, Air.AtmosphereTop + 100);
    const Extended Arrival = ElevationOf(Ray.Direction);
    EXPECT_LT(Arrival, 0);
    EXPECT_GT(Arrival, ElevationOf(Barometric.Direction));
}

// n |r| sin(angle of r and d) = n |r x d| is the same before and after every barometric
// step: the straight chord keeps |r x d| and the refraction at the layer keeps n sin.
TEST_F(RayStepping, BarometricStepsKeepBouguersInvariant) {
    const struct {
        Extended Elevation, Azimuth;
    } Starts[] = {{0, 0},    {0.0005L, 0.7L}, {0.002L, 2}, {0.01L, 0},
                  {0.1L, 4}, {0.5L, 0},       {1.2L, 5},   {-0.0003L, 0}};
    for (const auto& Start : Starts) {
        SCOPED_TRACE(static_cast<double>(Start.Elevation));
        TRay Ray = StartRay(Start.Elevation, Start.Azimuth);
        Extended Height = 0;
        const auto Invariant = [](const TRay& R, Extended h) {
            TVector Cross;
            CrossProduct(R.Origin, R.Direction, Cross);
            return RefractiveIndexAt(Air, h) * Cross.Length;
        };
        const Extended Initial = Invariant(Ray, Height);
        Extended WorstStep = 0;
        int Steps = 0;
        do {
            const Extended Before = Invariant(Ray, Height);
            StepBarometric(Air, Ray, Ray, Height);
            if (!Ray.Valid) break;
            WorstStep = fmaxl(WorstStep, fabsl(Invariant(Ray, Height) / Before - 1));
            ++Steps;
        } while (!(Height > Air.AtmosphereTop));
        EXPECT_TRUE(Ray.Valid);
        EXPECT_GT(Steps, 100);
        EXPECT_LE(WorstStep, 2e-18L);
        EXPECT_LE(fabsl(Invariant(Ray, Height) / Initial - 1), 1e-16L);
    }
}

// The homogeneous exit direction is the closed-form refraction n0 -> 1 at the top
// sphere: d' = n0 d + (cos t - n0 cos i) N, cos i = N.d, cos t = sqrt(1 - n0^2 sin^2 i).
TEST_F(RayStepping, HomogeneousExitIsOneRefractionAtTheTopSphere) {
    Use(true);
    const Extended n0 = ((101300 * 0.01L) * (77.6L / 273.15L)) * 1e-6L + 1;
    const Extended Elevations[] = {0, 0.001L, 0.01L, 0.1L, 0.7L, 1.5L};
    for (Extended Elevation : Elevations) {
        SCOPED_TRACE(static_cast<double>(Elevation));
        TRay Ray = StartRay(Elevation, 0.4L);
        const TVector d = Ray.Direction;
        Extended Height = 0;
        TraceToSpace(Air, Ray, Height);
        ASSERT_TRUE(Ray.Valid);

        // The exit point lies 1 + 100 k m along the straight line, the first above the top.
        const TVector& Q = Ray.Origin;
        const Extended Run =
            sqrtl(Q.X * Q.X + Q.Y * Q.Y + (Q.Z - Air.EarthRadius) * (Q.Z - Air.EarthRadius));
        const Extended k = std::nearbyint((Run - 1) / 100);
        EXPECT_LE(fabsl(Run - (1 + 100 * k)), 1e-6L);
        const Extended Inside = 1 + 100 * (k - 1);
        const Extended z = Air.EarthRadius + Inside * d.Z;
        EXPECT_LE(sqrtl(Inside * Inside * (d.X * d.X + d.Y * d.Y) + z * z),
                  Air.EarthRadius + Air.AtmosphereTop);

        const Extended r = sqrtl(Q.X * Q.X + Q.Y * Q.Y + Q.Z * Q.Z);
        const Extended Nx = Q.X / r, Ny = Q.Y / r, Nz = Q.Z / r;
        const Extended CosI = Nx * d.X + Ny * d.Y + Nz * d.Z;
        const Extended CosT = sqrtl(1 - n0 * n0 * (1 - CosI * CosI));
        const Extended F = CosT - n0 * CosI;
        ExpectNearVector(n0 * d.X + F * Nx, n0 * d.Y + F * Ny, n0 * d.Z + F * Nz, Ray.Direction,
                         1e-17L);
        // Snell: sin(refraction) = n0 sin(incidence).
        EXPECT_LE(fabsl(sqrtl(1 - CosT * CosT) - n0 * sqrtl(1 - CosI * CosI)), 1e-15L);
    }
}

// A step may write its result over its input.
TEST_F(RayStepping, StepsInPlaceEqualSeparateRecords) {
    const Extended Elevations[] = {0, 0.3L, -0.01L, 1.5L};
    for (bool Homogeneous : {false, true}) {
        Use(Homogeneous);
        for (Extended Elevation : Elevations) {
            SCOPED_TRACE(static_cast<double>(Elevation));
            TRay Ray = StartRay(Elevation, 1);
            Extended Ignored = 0;
            // Somewhere along the way, so that the indices differ.
            if (!Homogeneous)
                for (int k = 0; k < 3; ++k)
                    StepBarometric(Air, Ray, Ray, Ignored);
            const auto Step = Homogeneous ? StepHomogeneous : StepBarometric;
            TRay Separate;
            Extended SeparateHeight = 0;
            Step(Air, Ray, Separate, SeparateHeight);
            TRay InPlace = Ray;
            Extended InPlaceHeight = 0;
            Step(Air, InPlace, InPlace, InPlaceHeight);
            ExpectSameRay(Separate, InPlace);
            EXPECT_EQ(SeparateHeight, InPlaceHeight);
        }
    }
}

// Only TraceToSpace looks at Valid; a single step moves an invalid ray all the same.
TEST_F(RayStepping, InvalidRayIsStillStepped) {
    for (bool Homogeneous : {false, true}) {
        Use(Homogeneous);
        TRay Valid = StartRay(0.2L);
        TRay Invalid = Valid;
        Invalid.Valid = false;
        const auto Step = Homogeneous ? StepHomogeneous : StepBarometric;
        Extended H1 = 0, H2 = 0;
        Step(Air, Valid, Valid, H1);
        Step(Air, Invalid, Invalid, H2);
        ExpectSameRay(Valid, Invalid);
        EXPECT_TRUE(Invalid.Valid);
        EXPECT_EQ(H1, H2);
    }
}

// A ray just below the horizontal plane dips under the surface and comes back up; a
// steep one runs deep into the earth, where the pressure exceeds the range of double,
// and is bent back there by total reflection.
TEST_F(RayStepping, RaysBelowTheSurfaceAreFollowed) {
    const struct {
        Extended Elevation;
        bool Valid;
        Extended Deepest;  // m, the trace goes below this height
    } Cases[] = {{-0.0003L, true, -0.3L}, {-0.02L, true, -1000}, {-0.1L, false, -6000000}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(static_cast<double>(Case.Elevation));
        TRay Ray = StartRay(Case.Elevation);
        Extended Height = 0, Lowest = 0;
        int Steps = 0;
        do {
            StepBarometric(Air, Ray, Ray, Height);
            Lowest = fminl(Lowest, Height);
            ++Steps;
        } while (!(Height > Air.AtmosphereTop) && Ray.Valid);
        EXPECT_LT(Lowest, Case.Deepest);
        EXPECT_EQ(Case.Valid, Ray.Valid);
        EXPECT_TRUE(std::isfinite(Height));
        TRay Traced = StartRay(Case.Elevation);
        Extended TracedHeight = 0;
        EXPECT_EQ(Steps, TraceAndCount(Traced, TracedHeight));
    }
}

// Valid false after a trace: the origin is where the total reflection happened, the
// direction the one before that step's refraction.
TEST_F(RayStepping, TotalReflectionKeepsTheIncomingDirection) {
    TRay Ray = StartRay(-0.1L);
    Extended Height = 0;
    TRay Before = Ray;
    do {
        Before = Ray;
        StepBarometric(Air, Ray, Ray, Height);
    } while (!(Height > Air.AtmosphereTop) && Ray.Valid);
    ASSERT_FALSE(Ray.Valid);
    EXPECT_EQ(Ray.Origin.Length - Air.EarthRadius, Height);
    ExpectNearVector(Before.Direction.X, Before.Direction.Y, Before.Direction.Z, Ray.Direction,
                     1e-19L);
    EXPECT_EQ(1, Ray.Direction.Length);
    TVector Expected = Before.Direction;
    ScaleVector(Expected, 1000);
    AddVectors(Before.Origin, Expected, Expected);
    ExpectSameVector(Expected, Ray.Origin);
}

// Inputs that would keep a trace going for ever end it as invalid instead.
TEST_F(RayStepping, EveryTraceEnds) {
    for (bool Homogeneous : {false, true}) {
        SCOPED_TRACE(Homogeneous ? "homogeneous" : "barometric");
        Use(Homogeneous);
        Extended Height = 0;

        TRay Lost = StartRay(0.1L);
        Lost.Origin.X = NotANumber;
        TraceToSpace(Air, Lost, Height);
        EXPECT_FALSE(Lost.Valid);
        EXPECT_TRUE(std::isnan(Height));

        TRay NoDirection = StartRay(0.1L);
        NoDirection.Direction = VectorOf(0, 0, 0, 0);
        TraceToSpace(Air, NoDirection, Height);
        EXPECT_FALSE(NoDirection.Valid);
        EXPECT_EQ(0, Height);
        ExpectSameVector(StartRay(0.1L).Origin, NoDirection.Origin);

        // A stale Length of 1 on a zero direction.
        TRay Stale = StartRay(0.1L);
        Stale.Direction = VectorOf(1, 0, 0, 0);
        TraceToSpace(Air, Stale, Height);
        EXPECT_FALSE(Stale.Valid);

        TRay Undirected = StartRay(0.1L);
        Undirected.Direction = VectorOf(1, NotANumber, 0, 0);
        TraceToSpace(Air, Undirected, Height);
        EXPECT_FALSE(Undirected.Valid);
    }

    // An earth so large that a step of 1000 m straight up vanishes in rounding.
    Use(false);
    Air.EarthRadius = 1e24L;
    TRay Vertical = StartRay(HalfPi);
    SetVector(Vertical.Direction, 0, 0, 1);
    Extended Height = 0;
    TraceToSpace(Air, Vertical, Height);
    EXPECT_FALSE(Vertical.Valid);

    // A top that cannot be passed.
    Use(true);
    Air.AtmosphereTop = std::numeric_limits<Extended>::infinity();
    TRay Up = StartRay(HalfPi);
    TraceToSpace(Air, Up, Height);
    EXPECT_FALSE(Up.Valid);
    Use(false);
    Air.EarthRadius = NotANumber;
    TRay Nowhere = StartRay(HalfPi);
    TraceToSpace(Air, Nowhere, Height);
    EXPECT_FALSE(Nowhere.Valid);
}

}  // namespace
