// SPDX-License-Identifier: GPL-3.0-or-later
// The ray stepping as a careful implementer writes it from its description: the
// operations of the vectors, the refraction and the atmosphere in their order, on ray
// records, all of them here in one translation unit so that the compiler may inline
// them, and nothing else (no guards against lost rays, no copies of whole rays). Each
// step computes both refractive indices, as the step is described. The benchmark's
// yardstick: the production kernel (optics/RayStepping.cpp) is timed against it, and the
// tests hold both to the same bits for every ray that leaves or is totally reflected.
#pragma once

#include "geometry/Mathe.h"
#include "optics/Atmosphere.h"

#include <cmath>

namespace plain_kernel {

// Straight step of the barometric model, m.
inline constexpr Extended BarometricStep = 1000;
// Search increment of the straight run through the homogeneous atmosphere, m.
inline constexpr Extended HomogeneousStep = 100;

inline void SetVector(TVector& V, Extended X, Extended Y, Extended Z) {
    V.X = X;
    V.Y = Y;
    V.Z = Z;
    V.Length = sqrtl((X * X + Y * Y) + Z * Z);
}

inline void Normalize(TVector& V) {
    const Extended L = V.Length;
    if (L > 0) {
        V.X = V.X / L;
        V.Y = V.Y / L;
        V.Z = V.Z / L;
    }
    V.Length = 1;
}

inline void AddVectors(const TVector& A, const TVector& B, TVector& R) {
    plain_kernel::SetVector(R, A.X + B.X, A.Y + B.Y, A.Z + B.Z);
}

inline void SubVectors(const TVector& A, const TVector& B, TVector& R) {
    plain_kernel::SetVector(R, A.X - B.X, A.Y - B.Y, A.Z - B.Z);
}

inline void ScaleVector(TVector& V, Extended F) {
    V.Length = fabsl(V.Length * F);
    V.X = V.X * F;
    V.Y = V.Y * F;
    V.Z = V.Z * F;
}

inline Extended DotProduct(const TVector& A, const TVector& B) {
    return (A.X * B.X + A.Y * B.Y) + A.Z * B.Z;
}

inline void MakeRay(const TVector& Point, const TVector& Direction, TRay& Ray) {
    if (Direction.Length == 0) {
        Ray.Valid = false;
        return;
    }
    Ray.Origin = Point;
    Ray.Direction = Direction;
    plain_kernel::Normalize(Ray.Direction);
    Ray.Valid = true;
}

// Snell's law in vector form at a boundary of unit normal Normal, Ratio = n beyond /
// n before; beyond the critical angle the ray is invalid and keeps its direction.
inline void Refract(const TRay& Ray, const TVector& Normal, TRay& Result, Extended Ratio) {
    const TVector Direction = Ray.Direction;
    Result.Origin = Ray.Origin;
    Result.Valid = false;
    const Extended c = plain_kernel::DotProduct(Normal, Direction);
    TVector T = Normal;
    plain_kernel::ScaleVector(T, c);
    TVector U;
    plain_kernel::SubVectors(Direction, T, U);
    plain_kernel::ScaleVector(U, 1 / Ratio);
    if (U.Length > 1) return;
    const Extended s = sqrtl(1 - U.Length * U.Length);
    Result.Valid = true;
    if (T.Length == 0) {
        Result.Direction = Direction;
        return;
    }
    plain_kernel::ScaleVector(T, s / T.Length);
    plain_kernel::AddVectors(T, U, Result.Direction);
}

// P(h) = P0 exp(-h / H); n - 1 = 77.6e-6 P[hPa] / T; the homogeneous air has the
// ground's index everywhere.
inline Extended RefractiveIndexAt(const TAtmosphere& A, Extended h) {
    if (A.Model == TAtmosphereModel::Homogeneous) h = 0;
    const Extended p = expl(h * (-A.PressureDecay)) * A.GroundPressure;
    return ((p * 0.01L) * (77.6L / A.Temperature)) * 1e-6L + 1;
}

inline void StepBarometric(const TAtmosphere& A, const TRay& Ray, TRay& NewRay, Extended& Height) {
    const Extended OldIndex = plain_kernel::RefractiveIndexAt(A, Ray.Origin.Length - A.EarthRadius);
    const TVector Direction = Ray.Direction;
    TVector P = Direction;
    plain_kernel::ScaleVector(P, BarometricStep);
    plain_kernel::AddVectors(Ray.Origin, P, P);
    plain_kernel::MakeRay(P, Direction, NewRay);
    Height = NewRay.Origin.Length - A.EarthRadius;
    const Extended NewIndex = plain_kernel::RefractiveIndexAt(A, Height);
    TVector N = NewRay.Origin;
    plain_kernel::Normalize(N);
    plain_kernel::Refract(NewRay, N, NewRay, NewIndex / OldIndex);
}

inline void StepHomogeneous(const TAtmosphere& A, const TRay& Ray, TRay& NewRay, Extended& Height) {
    const Extended OldIndex = plain_kernel::RefractiveIndexAt(A, Ray.Origin.Length - A.EarthRadius);
    const TVector Origin = Ray.Origin, Direction = Ray.Direction;
    TVector S = Direction;
    TVector T = S;
    plain_kernel::ScaleVector(T, HomogeneousStep);
    TVector Q;
    do {
        plain_kernel::AddVectors(S, T, S);
        plain_kernel::AddVectors(Origin, S, Q);
    } while (Q.Length <= A.EarthRadius + A.AtmosphereTop);
    plain_kernel::MakeRay(Q, Direction, NewRay);
    Height = NewRay.Origin.Length - A.EarthRadius;
    TVector N = NewRay.Origin;
    plain_kernel::Normalize(N);
    plain_kernel::Refract(NewRay, N, NewRay, 1 / OldIndex);
}

inline void TraceToSpace(const TAtmosphere& A, TRay& Ray, Extended& Height) {
    do {
        if (A.Model == TAtmosphereModel::Homogeneous)
            plain_kernel::StepHomogeneous(A, Ray, Ray, Height);
        else
            plain_kernel::StepBarometric(A, Ray, Ray, Height);
    } while (!(Height > A.AtmosphereTop) && Ray.Valid);
}

}  // namespace plain_kernel
