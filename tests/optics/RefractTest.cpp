// SPDX-License-Identifier: GPL-3.0-or-later
// Refraction at a plane boundary: Snell's law, total reflection and in-place calls.
#include "geometry/Raytrace.h"
#include "optics/OpticsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Checks Refract against tabulated cases and against Snell's law over a sweep of angles. Each
// table row supplies a boundary normal, an incoming direction and a Ratio that divides the sine of
// incidence, so 0.6 with Ratio 1.5 gives 0.4. Both parameterised tests turn a row into a ray with
// IncomingRay, one comparing the result with the row's expected values, the other comparing
// in-place calls with separate ones. The rows are brace-initialised, so the field order matters,
// and X, Y, Z are not read when Valid is false.
struct RefractCase {
    std::string Name;
    TVector Normal;
    TVector Direction;
    Extended Ratio;
    bool Valid;
    Extended X, Y, Z;  // expected direction when Valid
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const RefractCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Also builds the origin (10, 20, 30), so the components need not have length 1.
TVector Unit(Extended X, Extended Y, Extended Z) {
    TVector V;
    SetVector(V, X, Y, Z);
    return V;
}

// The origin is nonzero, so a result that loses it shows up in the comparison.
TRay IncomingRay(const RefractCase& Case) {
    TRay Ray;
    MakeRay(Unit(10, 20, 30), Case.Direction, Ray);
    return Ray;
}

class Refraction : public testing::TestWithParam<RefractCase> {};

// Absolute tolerance for each expected component and for the length of the refracted direction.
const Extended Rounding = 1e-18L;
// Cosine belonging to a sine of 0.4: sqrt(1 - 0.16).
const Extended SqrtPoint84 = RunTimeSqrt(0.84L);
// Cosine belonging to a sine of 0.5: sqrt(1 - 0.25), used for the critical angle at Ratio 0.5.
const Extended SqrtPoint75 = RunTimeSqrt(0.75L);

TEST_P(Refraction, FollowsSnellsLaw) {
    const RefractCase& Case = GetParam();
    const TRay Ray = IncomingRay(Case);
    TRay Result;
    // A marker no case can produce, so any write to the direction during total reflection is
    // noticed.
    Result.Direction = VectorOf(9, 9, 9, 9);
    Refract(Ray, Case.Normal, Result, Case.Ratio);
    EXPECT_EQ(Case.Valid, Result.Valid);
    ExpectSameVector(Ray.Origin, Result.Origin);
    if (Case.Valid) {
        ExpectNearVector(Case.X, Case.Y, Case.Z, Result.Direction, Rounding);
        EXPECT_LE(fabsl(Result.Direction.Length - 1), Rounding);
    } else {
        // Total reflection leaves the direction as it was.
        ExpectSameVector(VectorOf(9, 9, 9, 9), Result.Direction);
    }
}

TEST_P(Refraction, InPlaceEqualsSeparateRecord) {
    const RefractCase& Case = GetParam();
    const TRay Ray = IncomingRay(Case);
    // Starts as a copy because total reflection leaves the result's direction unwritten; both
    // records must then hold the same old one.
    TRay Separate = Ray;
    Refract(Ray, Case.Normal, Separate, Case.Ratio);
    TRay InPlace = Ray;
    Refract(InPlace, Case.Normal, InPlace, Case.Ratio);
    ExpectSameRay(Separate, InPlace);
    if (!Case.Valid) ExpectSameVector(Ray.Direction, InPlace.Direction);

    // The normal taken from the ray's own record.
    TRay Own = Ray;
    // Set before OwnSeparate is copied, so both results start from the same record. In the last
    // call Own supplies the ray and the normal and receives the result.
    Own.Origin = Case.Normal;
    TRay OwnSeparate = Own;
    Refract(Own, Own.Origin, OwnSeparate, Case.Ratio);
    Refract(Own, Own.Origin, Own, Case.Ratio);
    ExpectSameRay(OwnSeparate, Own);
}

// The lambda makes each case name part of its test name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refraction,
    testing::Values(
        // Sine of incidence 0.6, sine of refraction 0.4.
        RefractCase{"IntoDenserMedium", Unit(0, 0, 1), Unit(0.6L, 0, -0.8L), 1.5L, true, 0.4L, 0,
                    -SqrtPoint84},
        RefractCase{"IntoDenserMediumOtherNormal", Unit(0, 0, -1), Unit(0.6L, 0, -0.8L), 1.5L, true,
                    0.4L, 0, -SqrtPoint84},
        // Sine of refraction would be 1.2.
        RefractCase{"TotalReflection", Unit(0, 0, 1), Unit(0.6L, 0, -0.8L), 0.5L, false, 0, 0, 0},
        RefractCase{"TotalReflectionOtherNormal", Unit(0, 0, -1), Unit(0.6L, 0, -0.8L), 0.5L, false,
                    0, 0, 0},
        RefractCase{"RatioOnePassesUnchanged", Unit(0, 0, 1), Unit(0.6L, 0, -0.8L), 1, true, 0.6L,
                    0, -0.8L},
        RefractCase{"AlongTheNormal", Unit(0, 0, 1), Unit(0, 0, 1), 0.5L, true, 0, 0, 1},
        RefractCase{"AgainstTheNormal", Unit(0, 0, 1), Unit(0, 0, -1), 1.5L, true, 0, 0, -1},
        RefractCase{"AgainstTheNormalTiltedBoundary", Unit(0.6L, 0.8L, 0), Unit(-0.6L, -0.8L, 0), 3,
                    true, -0.6L, -0.8L, 0},
        // Sine of refraction exactly 1: the ray leaves along the boundary.
        RefractCase{"CriticalAngle", Unit(0, 0, 1), VectorOf(1, 0.5L, 0, -SqrtPoint75), 0.5L, true,
                    1, 0, 0},
        RefractCase{"OutOfDenserMedium", Unit(0, 0, 1), Unit(0.4L, 0, SqrtPoint84), 1 / 1.5L, true,
                    0.6L, 0, 0.8L},
        // A ray exactly along the boundary keeps its direction unless it is reflected.
        RefractCase{"AlongTheBoundary", Unit(0, 0, 1), Unit(0, 1, 0), 1.5L, true, 0, 1, 0},
        RefractCase{"AlongTheBoundaryRatioOne", Unit(0, 0, 1), Unit(0, 1, 0), 1, true, 0, 1, 0},
        RefractCase{"AlongTheBoundaryIntoThinner", Unit(0, 0, 1), Unit(0, 1, 0), 0.9L, false, 0, 0,
                    0}),
    [](const testing::TestParamInfo<RefractCase>& Info) { return Info.param.Name; });

// n1 sin(incidence) = n2 sin(refraction), the ray stays in the plane of incidence and
// continues to the far side, whichever way the normal points.
TEST(RefractionLaw, SnellHoldsOverManyAngles) {
    TVector Normal;
    SetVector(Normal, 0.36L, 0.48L, 0.8L);
    // Ratios below 1 reach total reflection within the sweep: with 0.75, 48 degrees still passes
    // (0.743 / 0.75) and 49 degrees does not (0.755 / 0.75).
    const Extended Ratios[] = {0.9997L, 1.0003L, 1.33L, 0.75L};
    for (Extended Ratio : Ratios)
        for (int k = 1; k < 90; ++k) {
            const Extended Incidence = k * (Pi / 180);
            // Volatile forces a read at run time, so the sines and cosines are not folded at
            // compile time.
            volatile Extended v = Incidence;
            TVector Tangent;
            SetVector(Tangent, 0.8L, -0.6L, 0);
            TVector Along = Normal;
            // Normal and Tangent are perpendicular unit vectors, so -cos and sin weights give a
            // unit direction running against the normal.
            ScaleVector(Along, -cosl(v));
            ScaleVector(Tangent, sinl(v));
            TVector Direction;
            AddVectors(Along, Tangent, Direction);
            TRay Ray;
            MakeRay(Unit(0, 0, 0), Direction, Ray);
            TRay Result;
            Refract(Ray, Normal, Result, Ratio);
            const Extended SinOut = sinl(v) / Ratio;
            EXPECT_EQ(SinOut <= 1, Result.Valid) << k;
            // A reflected ray leaves Result.Direction unset, so nothing below may read it.
            if (!Result.Valid) continue;
            TVector Cross;
            CrossProduct(Normal, Result.Direction, Cross);
            // For two unit vectors the cross product's length is the sine of the angle between
            // them.
            EXPECT_LE(fabsl(Cross.Length - SinOut), 1e-18L) << k;
            // The sine alone is the same for a mirrored ray; the negative dot product shows that
            // it crossed the boundary.
            EXPECT_LT(DotProduct(Result.Direction, Normal), 0) << k;
            // In the plane of incidence: no component along Normal x Tangent.
            TVector Binormal, Plane;
            // Tangent has been scaled by the sine, so its unit form is set up again here.
            SetVector(Binormal, 0.8L, -0.6L, 0);
            CrossProduct(Normal, Binormal, Plane);
            // The signed component also shows that the ray keeps its sideways sense.
            EXPECT_LE(fabsl(DotProduct(Result.Direction, Binormal) - SinOut), 1e-18L) << k;
            EXPECT_LE(fabsl(DotProduct(Result.Direction, Plane)), 1e-18L) << k;

            TVector Flipped = Normal;
            ScaleVector(Flipped, -1);
            TRay Other;
            Refract(Ray, Flipped, Other, Ratio);
            ExpectNearVector(Result.Direction.X, Result.Direction.Y, Result.Direction.Z,
                             Other.Direction, 1e-18L);
        }
}

}  // namespace
