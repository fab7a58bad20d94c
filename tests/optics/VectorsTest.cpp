// SPDX-License-Identifier: GPL-3.0-or-later
// Vectors, polar coordinates and rays: the Length invariants, in-place calls and the
// conversions between Cartesian and polar form.
#include "geometry/Mathe.h"
#include "optics/OpticsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Vectors, SetVectorStoresComponentsAndLength) {
    TVector V;
    SetVector(V, 0, 0, 6370000);
    ExpectSameVector(VectorOf(6370000, 0, 0, 6370000), V);
    SetVector(V, 3, -4, 12);
    ExpectSameVector(VectorOf(13, 3, -4, 12), V);
    const Extended X = 0.1L, Y = -0.7L, Z = 123.456L;
    SetVector(V, X, Y, Z);
    EXPECT_EQ(RunTimeSqrt((X * X + Y * Y) + Z * Z), V.Length);
}

TEST(Vectors, NormalizeMakesAUnitVector) {
    TVector V;
    SetVector(V, 3, -4, 12);
    Normalize(V);
    ExpectSameVector(VectorOf(1, 3.0L / 13, -4.0L / 13, 12.0L / 13), V);
}

// Length 1 in every case, the components only divided by a positive Length.
TEST(Vectors, NormalizeOfZeroAndOfNegativeLengthLeavesComponents) {
    TVector Zero;
    SetVector(Zero, 0, 0, 0);
    Normalize(Zero);
    ExpectSameVector(VectorOf(1, 0, 0, 0), Zero);

    TPolar P;
    P.Radius = -2;
    P.Azimuth = 0.3L;
    P.Elevation = 0.2L;
    TVector V;
    PolarToVector(P, V);
    EXPECT_EQ(-2, V.Length);
    const TVector Before = V;
    Normalize(V);
    ExpectSameVector(VectorOf(1, Before.X, Before.Y, Before.Z), V);
}

TEST(Vectors, ScaleVectorKeepsLengthNonNegative) {
    TVector V = VectorOf(3, 1, 2, 2);
    ScaleVector(V, -2);
    ExpectSameVector(VectorOf(6, -2, -4, -4), V);
    ScaleVector(V, 0.5L);
    ExpectSameVector(VectorOf(3, -1, -2, -2), V);
}

// A zero direction is refused and the ray keeps everything but Valid.
TEST(Vectors, MakeRayRefusesZeroDirectionWithoutWritingTheRay) {
    TVector Direction = VectorOf(3, 1, 2, 2);
    ScaleVector(Direction, 0);
    EXPECT_EQ(0, Direction.Length);
    EXPECT_EQ(0, Direction.X);

    TRay Ray;
    Ray.Origin = VectorOf(7, 1, 2, 3);
    Ray.Direction = VectorOf(1, 0, 1, 0);
    Ray.Valid = true;
    TVector Point;
    SetVector(Point, 5, 5, 5);
    MakeRay(Point, Direction, Ray);
    EXPECT_FALSE(Ray.Valid);
    ExpectSameVector(VectorOf(7, 1, 2, 3), Ray.Origin);
    ExpectSameVector(VectorOf(1, 0, 1, 0), Ray.Direction);
}

// Only the stored Length decides, not the components.
TEST(Vectors, MakeRayTestsOnlyTheStoredLength) {
    TRay Ray;
    MakeRay(VectorOf(0, 0, 0, 0), VectorOf(0, 1, 0, 0), Ray);
    EXPECT_FALSE(Ray.Valid);

    MakeRay(VectorOf(0, 0, 0, 0), VectorOf(2, 0, 0, 0), Ray);
    EXPECT_TRUE(Ray.Valid);
    ExpectSameVector(VectorOf(1, 0, 0, 0), Ray.Direction);
}

TEST(Vectors, MakeRayNormalizesAndWorksInPlace) {
    TVector Point, Direction;
    SetVector(Point, 1, 2, 6370000);
    SetVector(Direction, 0, 3, 4);
    TRay Separate;
    MakeRay(Point, Direction, Separate);
    EXPECT_TRUE(Separate.Valid);
    ExpectSameVector(Point, Separate.Origin);
    ExpectSameVector(VectorOf(1, 0, 0.6L, 0.8L), Separate.Direction);

    TRay InPlace;
    InPlace.Origin = Point;
    InPlace.Direction = Direction;
    MakeRay(InPlace.Origin, InPlace.Direction, InPlace);
    ExpectSameRay(Separate, InPlace);

    // The direction record given as the ray's origin.
    TRay Crossed;
    Crossed.Origin = Direction;
    Crossed.Direction = Point;
    MakeRay(Crossed.Direction, Crossed.Origin, Crossed);
    ExpectSameRay(Separate, Crossed);
}

TEST(Vectors, DotProductIgnoresLength) {
    EXPECT_EQ(1 * 4 + 2 * -5 + 3 * 6, DotProduct(VectorOf(-9, 1, 2, 3), VectorOf(0, 4, -5, 6)));
}

TEST(Vectors, CrossProductIsRightHanded) {
    TVector X, Y, R;
    SetVector(X, 1, 0, 0);
    SetVector(Y, 0, 1, 0);
    CrossProduct(X, Y, R);
    ExpectSameVector(VectorOf(1, 0, 0, 1), R);
    CrossProduct(Y, X, R);
    ExpectSameVector(VectorOf(1, 0, 0, -1), R);
}

// The result record may be either operand.
TEST(Vectors, BinaryOperationsInPlaceEqualSeparateRecords) {
    using Operation = void (*)(const TVector&, const TVector&, TVector&);
    const struct {
        const char* Name;
        Operation Op;
    } Operations[] = {
        {"AddVectors", AddVectors}, {"SubVectors", SubVectors}, {"CrossProduct", CrossProduct}};
    TVector A, B;
    SetVector(A, 0.3L, -1.7L, 6370000.25L);
    SetVector(B, -2.5L, 0.125L, 0.7L);
    for (const auto& Each : Operations) {
        SCOPED_TRACE(Each.Name);
        TVector Separate;
        Each.Op(A, B, Separate);
        TVector First = A;
        Each.Op(First, B, First);
        ExpectSameVector(Separate, First);
        TVector Second = B;
        Each.Op(A, Second, Second);
        ExpectSameVector(Separate, Second);
        TVector Both = A;
        TVector Self;
        Each.Op(A, A, Self);
        Each.Op(Both, Both, Both);
        ExpectSameVector(Self, Both);
    }
}

TEST(Vectors, AddAndSubRecomputeLength) {
    TVector A, B, R;
    SetVector(A, 1, 2, 2);
    SetVector(B, 2, 2, 10);
    AddVectors(A, B, R);
    ExpectSameVector(VectorOf(RunTimeSqrt(9 + 16 + 144), 3, 4, 12), R);
    SubVectors(B, A, R);
    ExpectSameVector(VectorOf(RunTimeSqrt(1 + 0 + 64), 1, 0, 8), R);
}

TEST(Vectors, PolarToVectorCopiesRadius) {
    TPolar P;
    P.Radius = 2;
    P.Azimuth = 0.25L;
    P.Elevation = 0.5L;
    TVector V;
    PolarToVector(P, V);
    volatile Extended Az = 0.25L, El = 0.5L;
    EXPECT_EQ(2, V.Length);
    EXPECT_EQ((2 * cosl(El)) * cosl(Az), V.X);
    EXPECT_EQ((2 * cosl(El)) * sinl(Az), V.Y);
    EXPECT_EQ(2 * sinl(El), V.Z);
}

TEST(Vectors, VectorToPolarAzimuthsPiAndThreeHalfPi) {
    TPolar P;
    VectorToPolar(VectorOf(2, -1, 0, 0), P);
    EXPECT_EQ(2, P.Radius);
    EXPECT_EQ(Pi, P.Azimuth);
    EXPECT_EQ(0, P.Elevation);

    VectorToPolar(VectorOf(1, 0, -1, 0), P);
    EXPECT_EQ(TwoPi - HalfPi, P.Azimuth);
    EXPECT_LE(fabsl(P.Azimuth - 3 * Pi / 2), 1e-18L);
    EXPECT_EQ(0, P.Elevation);
}

TEST(Vectors, VectorToPolarReturnsStaleLength) {
    TPolar P;
    VectorToPolar(VectorOf(5, 1, 1, 0), P);
    EXPECT_EQ(5, P.Radius);
    EXPECT_LE(fabsl(P.Azimuth - Pi / 4), 1e-18L);
}

TEST(Vectors, VectorToPolarOnTheZAxisGivesTheElevationLimits) {
    TPolar P;
    VectorToPolar(VectorOf(3, 0, 0, 3), P);
    EXPECT_EQ(RunTimeAtan(INFINITY), P.Elevation);
    VectorToPolar(VectorOf(3, 0, 0, -3), P);
    EXPECT_EQ(-RunTimeAtan(INFINITY), P.Elevation);
}

TEST(Vectors, PolarRoundTrip) {
    const Extended Azimuths[] = {0.1L, 1.5L, 2.0L, 3.5L, 5.0L, 6.2L};
    const Extended Elevations[] = {-1.5L, -0.2L, 0, 0.7L, 1.5L};
    for (Extended Azimuth : Azimuths)
        for (Extended Elevation : Elevations) {
            TPolar P;
            P.Radius = 1;
            P.Azimuth = Azimuth;
            P.Elevation = Elevation;
            TVector V;
            PolarToVector(P, V);
            TPolar Back;
            VectorToPolar(V, Back);
            EXPECT_EQ(1, Back.Radius);
            EXPECT_LE(fabsl(Back.Azimuth - Azimuth), 1e-17L) << static_cast<double>(Azimuth);
            EXPECT_LE(fabsl(Back.Elevation - Elevation), 1e-18L) << static_cast<double>(Elevation);
        }
}

}  // namespace
