// Ray stepping: a polygon of straight steps, refracted at the spherical layer through
// the end of every step.
#include "scene/RayStepping.h"

#include "geometry/Raytrace.h"
#include "scene/Atmosphere.h"

#include <cmath>

namespace {

// Straight step of the barometric model, m.
constexpr Extended BarometricStep = 1000;
// Search increment of the straight run through the homogeneous atmosphere, m.
constexpr Extended HomogeneousStep = 100;

bool SamePoint(const TVector& A, const TVector& B) {
    return A.X == B.X && A.Y == B.Y && A.Z == B.Z;
}

// A ray that cannot be stepped (no direction, no exit found) stays where it is and
// becomes invalid.
void RefuseStep(const TRay& Ray, TRay& NewRay, Extended& Height) {
    NewRay = Ray;
    NewRay.Valid = false;
    Height = NewRay.Origin.Length - EarthRadius;
}

}  // namespace

void StepBarometric(const TRay& Ray, TRay& NewRay, Extended& Height) {
    const TRay In = Ray;
    const Extended OldIndex = RefractiveIndexAt(In.Origin.Length - EarthRadius);

    // Straight on for 1000 m.
    TVector P = In.Direction;
    ScaleVector(P, BarometricStep);
    AddVectors(In.Origin, P, P);
    MakeRay(P, In.Direction, NewRay);
    if (!NewRay.Valid) {
        RefuseStep(In, NewRay, Height);
        return;
    }

    // The whole change of index since the start point, applied at the layer through P.
    Height = NewRay.Origin.Length - EarthRadius;
    const Extended NewIndex = RefractiveIndexAt(Height);
    TVector N = NewRay.Origin;
    Normalize(N);
    Refract(NewRay, N, NewRay, NewIndex / OldIndex);
}

void StepHomogeneous(const TRay& Ray, TRay& NewRay, Extended& Height) {
    const TRay In = Ray;
    const Extended OldIndex = RefractiveIndexAt(In.Origin.Length - EarthRadius);

    // Straight on in 100 m steps to the first point above the top sphere.
    TVector S = In.Direction;
    TVector T = S;
    ScaleVector(T, HomogeneousStep);
    const Extended TopRadius = EarthRadius + AtmosphereTop;
    if (!std::isfinite(TopRadius)) {
        RefuseStep(In, NewRay, Height);
        return;
    }
    TVector Q;
    do {
        const TVector Before = S;
        AddVectors(S, T, S);
        AddVectors(In.Origin, S, Q);
        // No direction, or 100 m lost in rounding: the top is never reached.
        if (SamePoint(S, Before)) {
            RefuseStep(In, NewRay, Height);
            return;
        }
    } while (Q.Length <= TopRadius);

    MakeRay(Q, In.Direction, NewRay);
    if (!NewRay.Valid) {
        RefuseStep(In, NewRay, Height);
        return;
    }
    Height = NewRay.Origin.Length - EarthRadius;

    // From air of index n into vacuum at the top sphere.
    TVector N = NewRay.Origin;
    Normalize(N);
    Refract(NewRay, N, NewRay, 1 / OldIndex);
}

void TraceToSpace(TRay& Ray, Extended& Height) {
    for (;;) {
        const TVector Before = Ray.Origin;
        if (HomogeneousAtmosphere)
            StepHomogeneous(Ray, Ray, Height);
        else
            StepBarometric(Ray, Ray, Height);
        // A height that is not a number never passes the top: the trace is lost.
        if (std::isnan(Height)) {
            Ray.Valid = false;
            return;
        }
        if (Height > AtmosphereTop || !Ray.Valid) return;
        // A step that does not move the ray would be repeated for ever.
        if (SamePoint(Ray.Origin, Before)) {
            Ray.Valid = false;
            return;
        }
    }
}
