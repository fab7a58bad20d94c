// SPDX-License-Identifier: GPL-3.0-or-later
// The ray stepping built from calls of the library's routines: every operation an
// out-of-line call of the vector, refraction and atmosphere routines (geometry/,
// optics/Atmosphere.cpp) with its arguments through memory, every step copying whole ray
// records, and the guards of the production kernel against lost rays (a height that is
// not a number, a step that does not move). Slow by construction: the benchmark shows it
// beside the plain kernel (PlainKernel.h), the yardstick. The tests hold the production
// kernel (optics/RayStepping.cpp) to its bits also for the degenerate rays that only the
// guards end.
#pragma once

#include "geometry/Mathe.h"
#include "geometry/Raytrace.h"
#include "optics/Atmosphere.h"

#include <cmath>

namespace library_call_kernel {

// Straight step of the barometric model, m.
inline constexpr Extended BarometricStep = 1000;
// Search increment of the straight run through the homogeneous atmosphere, m.
inline constexpr Extended HomogeneousStep = 100;

inline bool SamePoint(const TVector& A, const TVector& B) {
    return A.X == B.X && A.Y == B.Y && A.Z == B.Z;
}

// A ray that cannot be stepped (no direction, no exit found) stays where it is and
// becomes invalid.
inline void RefuseStep(const TAtmosphere& A, const TRay& Ray, TRay& NewRay, Extended& Height) {
    NewRay = Ray;
    NewRay.Valid = false;
    Height = NewRay.Origin.Length - A.EarthRadius;
}

// One straight step of 1000 m, then the refraction at the layer through the new point.
inline void StepBarometric(const TAtmosphere& A, const TRay& Ray, TRay& NewRay, Extended& Height) {
    const TRay In = Ray;
    const Extended OldIndex = RefractiveIndexAt(A, In.Origin.Length - A.EarthRadius);

    TVector P = In.Direction;
    ScaleVector(P, BarometricStep);
    AddVectors(In.Origin, P, P);
    MakeRay(P, In.Direction, NewRay);
    if (!NewRay.Valid) {
        RefuseStep(A, In, NewRay, Height);
        return;
    }

    Height = NewRay.Origin.Length - A.EarthRadius;
    const Extended NewIndex = RefractiveIndexAt(A, Height);
    TVector N = NewRay.Origin;
    Normalize(N);
    Refract(NewRay, N, NewRay, NewIndex / OldIndex);
}

// The straight run to just beyond AtmosphereTop and the refraction into vacuum.
inline void StepHomogeneous(const TAtmosphere& A, const TRay& Ray, TRay& NewRay, Extended& Height) {
    const TRay In = Ray;
    const Extended OldIndex = RefractiveIndexAt(A, In.Origin.Length - A.EarthRadius);

    TVector S = In.Direction;
    TVector T = S;
    ScaleVector(T, HomogeneousStep);
    const Extended TopRadius = A.EarthRadius + A.AtmosphereTop;
    if (!std::isfinite(TopRadius)) {
        RefuseStep(A, In, NewRay, Height);
        return;
    }
    TVector Q;
    do {
        const TVector Before = S;
        AddVectors(S, T, S);
        AddVectors(In.Origin, S, Q);
        if (SamePoint(S, Before)) {
            RefuseStep(A, In, NewRay, Height);
            return;
        }
    } while (Q.Length <= TopRadius);

    MakeRay(Q, In.Direction, NewRay);
    if (!NewRay.Valid) {
        RefuseStep(A, In, NewRay, Height);
        return;
    }
    Height = NewRay.Origin.Length - A.EarthRadius;

    TVector N = NewRay.Origin;
    Normalize(N);
    Refract(NewRay, N, NewRay, 1 / OldIndex);
}

// Steps until Height > AtmosphereTop or the ray is invalid; a height that is not a
// number, or a step that leaves the origin where it was, ends the trace as invalid.
inline void TraceToSpace(const TAtmosphere& A, TRay& Ray, Extended& Height) {
    for (;;) {
        const TVector Before = Ray.Origin;
        if (A.Model == TAtmosphereModel::Homogeneous)
            library_call_kernel::StepHomogeneous(A, Ray, Ray, Height);
        else
            library_call_kernel::StepBarometric(A, Ray, Ray, Height);
        if (std::isnan(Height)) {
            Ray.Valid = false;
            return;
        }
        if (Height > A.AtmosphereTop || !Ray.Valid) return;
        if (SamePoint(Ray.Origin, Before)) {
            Ray.Valid = false;
            return;
        }
    }
}

}  // namespace library_call_kernel
