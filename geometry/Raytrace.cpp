// SPDX-License-Identifier: GPL-3.0-or-later
// Raytrace: refraction at the boundary between two media.
#include "geometry/Raytrace.h"

#include <cmath>

// Snell's law in vector form: the component along the boundary shrinks by 1/Ratio,
// the normal component keeps its side and makes the direction a unit vector again.
void Refract(const TRay& Ray, const TVector& Normal, TRay& Result, Extended Ratio) {
    const TVector Origin = Ray.Origin;
    const TVector Direction = Ray.Direction;
    const TVector N = Normal;

    Result.Valid = false;
    const Extended c = DotProduct(N, Direction);
    Result.Origin = Origin;

    // Split the direction into its parts along the normal (T) and along the boundary (U).
    TVector T = N;
    ScaleVector(T, c);
    TVector U;
    SubVectors(Direction, T, U);

    // sin(refraction) = sin(incidence) / Ratio.
    const Extended InverseRatio = 1 / Ratio;
    ScaleVector(U, InverseRatio);

    // Beyond the critical angle the ray is reflected totally; Direction stays as it was.
    if (U.Length > 1) return;

    const Extended s = sqrtl(1 - U.Length * U.Length);
    if (T.Length == 0) {
        // The ray runs exactly along the boundary: it keeps its direction.
        Result.Direction = Direction;
        Result.Valid = true;
        return;
    }
    ScaleVector(T, s / T.Length);
    AddVectors(T, U, Result.Direction);
    Result.Valid = true;
}
