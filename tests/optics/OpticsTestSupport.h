// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the optics tests: records with chosen fields, exact comparisons, and
// libm calls made at run time (the compiler folds calls on literals correctly
// rounded, which may differ in the last bit from the run-time library).
#pragma once

#include "geometry/Mathe.h"

#include <gtest/gtest.h>

#include <cmath>

// A vector with every field given, Length included (stale on purpose where needed).
inline TVector VectorOf(Extended Length, Extended X, Extended Y, Extended Z) {
    TVector V;
    V.Length = Length;
    V.X = X;
    V.Y = Y;
    V.Z = Z;
    return V;
}

inline Extended RunTimeSqrt(Extended x) {
    volatile Extended v = x;
    return sqrtl(v);
}
inline Extended RunTimeAtan(Extended x) {
    volatile Extended v = x;
    return atanl(v);
}
inline Extended RunTimeExp(Extended x) {
    volatile Extended v = x;
    return expl(v);
}

// Bit for bit the same fields.
inline void ExpectSameVector(const TVector& Expected, const TVector& Actual) {
    EXPECT_EQ(Expected.Length, Actual.Length);
    EXPECT_EQ(Expected.X, Actual.X);
    EXPECT_EQ(Expected.Y, Actual.Y);
    EXPECT_EQ(Expected.Z, Actual.Z);
}

inline void ExpectSameRay(const TRay& Expected, const TRay& Actual) {
    ExpectSameVector(Expected.Origin, Actual.Origin);
    ExpectSameVector(Expected.Direction, Actual.Direction);
    EXPECT_EQ(Expected.Valid, Actual.Valid);
}

// Components within Tolerance of (X, Y, Z).
inline void ExpectNearVector(Extended X, Extended Y, Extended Z, const TVector& Actual,
                             Extended Tolerance) {
    EXPECT_LE(fabsl(Actual.X - X), Tolerance) << "X";
    EXPECT_LE(fabsl(Actual.Y - Y), Tolerance) << "Y";
    EXPECT_LE(fabsl(Actual.Z - Z), Tolerance) << "Z";
}
