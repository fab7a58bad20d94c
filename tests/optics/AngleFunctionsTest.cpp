// SPDX-License-Identifier: GPL-3.0-or-later
// The angle functions: thresholds, signs, branch order and exact constants.
#include "geometry/Mathe.h"
#include "optics/OpticsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Runs a table of named calls through one parameterised test, then sweeps angles to check the
// inverse functions and the quadrants. A row holds its call as a lambda, which runs inside the
// test and not while the table is built. Rows with tolerance 0 pin down the branch or constant
// that gave the result; the other rows and the sweeps leave room for rounding.
struct AngleCase {
    std::string Name;
    std::function<Extended()> Call;
    Extended Expected;
    Extended Tolerance;  // 0: bit for bit
};

// GoogleTest finds this by the argument's namespace and prints the name in place of the raw bytes
// of the object.
void PrintTo(const AngleCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class AngleFunction : public testing::TestWithParam<AngleCase> {};

TEST_P(AngleFunction, GivesItsValue) {
    const AngleCase& Case = GetParam();
    const Extended Got = Case.Call();
    // Equality is by value, so 0 and -0 count as the same. A NaN fails in either branch.
    if (Case.Tolerance == 0)
        EXPECT_EQ(Case.Expected, Got) << Case.Name;
    else
        EXPECT_LE(fabsl(Got - Case.Expected), Case.Tolerance)
            << Case.Name << ": got " << static_cast<double>(Got);
}

// Extended numbers just above 1 are about 1.1e-19 apart, so this allows fewer than four steps.
// Above 2 the steps double, hence 2 * Rounding for 2 pi / 3.
const Extended Rounding = 4e-19L;

// At 5e-8 from the pole SafeTan gives 1e7, not the true tangent of about 2e7; at 1e-6 it gives the
// true one. There an angle error of 1e-19 grows by 1 / (1e-6)^2 = 1e12 to 1e-7, hence the wide
// tolerance. The exact ArcTan2 rows repeat its order of operations: for (-2, -1), 2 >= 1 gives
// pi/2 - arctan(0.5), the negative x takes that from pi, and the negative y changes the sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, AngleFunction,
    testing::Values(
        // The sign of the substitute follows the cosine, not the tangent.
        AngleCase{"SafeTanJustBelowHalfPi", [] { return SafeTan(HalfPi - 5e-8L); }, 1e7L, 0},
        AngleCase{"SafeTanJustAboveHalfPi", [] { return SafeTan(HalfPi + 5e-8L); }, -1e7L, 0},
        AngleCase{"SafeTanJustAboveMinusHalfPi", [] { return SafeTan(-HalfPi + 5e-8L); }, 1e7L, 0},
        AngleCase{"SafeTanJustBelowMinusHalfPi", [] { return SafeTan(-HalfPi - 5e-8L); }, -1e7L, 0},
        AngleCase{"SafeTanOfZero", [] { return SafeTan(0); }, 0, 0},
        AngleCase{"SafeTanOfQuarterPi", [] { return SafeTan(Pi / 4); }, 1, Rounding},
        AngleCase{"SafeTanWellAwayFromThePole", [] { return SafeTan(HalfPi - 1e-6L); },
                  1 / tanl(1e-6L), 1e-6L},
        AngleCase{"ArcSinOfOneIsTheConstant", [] { return ArcSin(1); }, HalfPi, 0},
        AngleCase{"ArcSinOfMinusOneIsTheConstant", [] { return ArcSin(-1); }, -HalfPi, 0},
        AngleCase{"ArcSinOfTinyIsItsArgument", [] { return ArcSin(5e-8L); }, 5e-8L, 0},
        AngleCase{"ArcSinAtTheThresholdIsItsArgument", [] { return ArcSin(-1e-7L); }, -1e-7L, 0},
        AngleCase{"ArcSinOfHalf", [] { return ArcSin(0.5L); }, Pi / 6, Rounding},
        AngleCase{"ArcSinOfMinusHalf", [] { return ArcSin(-0.5L); }, -Pi / 6, Rounding},
        AngleCase{"ArcCosOfOne", [] { return ArcCos(1); }, 0, 0},
        AngleCase{"ArcCosOfZero", [] { return ArcCos(0); }, HalfPi, 0},
        AngleCase{"ArcCosOfMinusOneIsPi", [] { return ArcCos(-1); }, Pi, 0},
        AngleCase{"ArcCosOfHalf", [] { return ArcCos(0.5L); }, Pi / 3, Rounding},
        AngleCase{"ArcCosOfMinusHalf", [] { return ArcCos(-0.5L); }, 2 * Pi / 3, 2 * Rounding},
        AngleCase{"ArcTan2OfOrigin", [] { return ArcTan2(0, 0); }, 0, 0},
        AngleCase{"ArcTan2OnNegativeXAxisIsPlusPi", [] { return ArcTan2(0, -1); }, Pi, 0},
        AngleCase{"ArcTan2OnNegativeYAxis", [] { return ArcTan2(-1, 0); }, -HalfPi, 0},
        AngleCase{"ArcTan2OnPositiveYAxis", [] { return ArcTan2(3, 0); }, HalfPi, 0},
        AngleCase{"ArcTan2OnPositiveXAxis", [] { return ArcTan2(0, 2); }, 0, 0},
        // ay >= ax takes the first branch: pi/2 - arctan(1).
        AngleCase{"ArcTan2OfDiagonalTakesFirstBranch", [] { return ArcTan2(1, 1); },
                  HalfPi - RunTimeAtan(1), 0},
        AngleCase{"ArcTan2FirstQuadrant", [] { return ArcTan2(1, 2); }, RunTimeAtan(0.5L), 0},
        AngleCase{"ArcTan2SecondQuadrant", [] { return ArcTan2(1, -2); }, Pi - RunTimeAtan(0.5L),
                  0},
        AngleCase{"ArcTan2ThirdQuadrant", [] { return ArcTan2(-2, -1); },
                  -(Pi - (HalfPi - RunTimeAtan(0.5L))), 0},
        AngleCase{"ArcTan2FourthQuadrant", [] { return ArcTan2(-1, 2); }, -RunTimeAtan(0.5L), 0}),
    [](const testing::TestParamInfo<AngleCase>& Info) { return Info.param.Name; });

// The inverse functions invert sine and cosine over their whole ranges.
TEST(AngleFunctions, InvertSineAndCosine) {
    // The range stays inside -pi/2 to pi/2 for ArcSin, and b, shifted by pi/2, inside 0 to pi for
    // ArcCos; outside these the inverse would return another angle.
    for (Extended a = -1.5L; a <= 1.5L; a += 0.01L) {
        // Volatile keeps the compiler from working out the sine in advance, so the run-time
        // function is the one tested.
        volatile Extended va = a;
        EXPECT_LE(fabsl(ArcSin(sinl(va)) - a), 1e-18L) << static_cast<double>(a);
        const Extended b = a + HalfPi;
        volatile Extended vb = b;
        EXPECT_LE(fabsl(ArcCos(cosl(vb)) - b), 1e-18L) << static_cast<double>(b);
    }
}

// The quadrant logic against the angle of points around the circle.
TEST(AngleFunctions, ArcTan2GoesRoundTheCircle) {
    // 180 and -180 are left out: they are the same direction, and the sign of a sine rounded near
    // zero would decide between pi and -pi.
    for (int k = -179; k <= 179; ++k) {
        const Extended a = k * (Pi / 180);
        volatile Extended va = a;
        const Extended r = 2.5L;
        EXPECT_LE(fabsl(ArcTan2(r * sinl(va), r * cosl(va)) - a), 1e-18L) << k;
    }
}

TEST(AngleFunctions, DegreeSignIsCode176) {
    // Where char is signed the byte 176 reads as -80, so the comparison needs the cast.
    EXPECT_EQ(176, static_cast<unsigned char>(DegreeSign));
}

}  // namespace
