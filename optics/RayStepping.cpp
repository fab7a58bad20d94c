// SPDX-License-Identifier: GPL-3.0-or-later
// Ray stepping: a polygon of straight steps, refracted at the spherical layer through
// the end of every step.
//
// The kernel does the arithmetic of SetVector, ScaleVector, AddVectors, SubVectors,
// Normalize, MakeRay and Refract in their order and in 80-bit precision, on locals
// instead of ray records, and leaves out only what is already known: the index at a
// step's end is the next step's start index (the same height of the same point), the
// Lengths that the records would hold but nobody reads are not formed, and the
// quantities of the atmosphere are read once per trace.
#include "optics/RayStepping.h"

#include <cmath>

namespace {

// Straight step of the barometric model, m.
constexpr Extended BarometricStep = 1000;
// Search increment of the straight run through the homogeneous atmosphere, m.
constexpr Extended HomogeneousStep = 100;

// A traced ray in locals: origin (m) and direction with their Lengths.
struct TLeanRay {
    Extended OL, OX, OY, OZ;
    Extended DL, DX, DY, DZ;
};

// How a step ended: not made (the ray stays as it was), ended in total reflection at
// the new point (the direction is the one before the refraction), or refracted.
enum class TStepEnd { Refused, Reflected, Refracted };

// What the kernel reads of the atmosphere: the record for the refractive index, and the
// earth's radius and the top (m) read once per trace.
struct TLeanAir {
    const TAtmosphere& Atmosphere;
    Extended EarthRadius;
    Extended Top;
};

inline TLeanAir LeanAirOf(const TAtmosphere& Atmosphere) {
    return {Atmosphere, Atmosphere.EarthRadius, Atmosphere.AtmosphereTop};
}

inline TLeanRay Load(const TRay& Ray) {
    return {Ray.Origin.Length,    Ray.Origin.X,    Ray.Origin.Y,    Ray.Origin.Z,
            Ray.Direction.Length, Ray.Direction.X, Ray.Direction.Y, Ray.Direction.Z};
}

inline void Store(const TLeanRay& R, bool Valid, TRay& Ray) {
    Ray.Origin.Length = R.OL;
    Ray.Origin.X = R.OX;
    Ray.Origin.Y = R.OY;
    Ray.Origin.Z = R.OZ;
    Ray.Direction.Length = R.DL;
    Ray.Direction.X = R.DX;
    Ray.Direction.Y = R.DY;
    Ray.Direction.Z = R.DZ;
    Ray.Valid = Valid;
}

// MakeRay(P, Direction): the ray starts at P (with P's Length) along the unit vector of
// its direction. The caller has made sure that the direction's Length is not 0.
inline void MoveTo(TLeanRay& R, Extended PL, Extended PX, Extended PY, Extended PZ) {
    R.OL = PL;
    R.OX = PX;
    R.OY = PY;
    R.OZ = PZ;
    const Extended L = R.DL;
    if (L > 0) {
        R.DX = R.DX / L;
        R.DY = R.DY / L;
        R.DZ = R.DZ / L;
    }
    R.DL = 1;
}

// Refract at the layer sphere through the origin, normal = the origin normalised (Length
// 1), Ratio = n beyond / n before. On total reflection the direction is left as it was.
inline TStepEnd RefractAtLayer(TLeanRay& R, Extended Ratio) {
    Extended NX = R.OX, NY = R.OY, NZ = R.OZ;
    const Extended NL = R.OL;
    if (NL > 0) {
        NX = NX / NL;
        NY = NY / NL;
        NZ = NZ / NL;
    }
    const Extended DX = R.DX, DY = R.DY, DZ = R.DZ;
    const Extended c = (NX * DX + NY * DY) + NZ * DZ;

    // T: the part along the normal, its Length |1 * c|; U: the part along the boundary.
    Extended TX = NX * c, TY = NY * c, TZ = NZ * c;
    const Extended TL = fabsl(c);
    Extended UX = DX - TX, UY = DY - TY, UZ = DZ - TZ;
    Extended UL = sqrtl((UX * UX + UY * UY) + UZ * UZ);

    // sin(refraction) = sin(incidence) / Ratio.
    const Extended InverseRatio = 1 / Ratio;
    UL = fabsl(UL * InverseRatio);
    UX = UX * InverseRatio;
    UY = UY * InverseRatio;
    UZ = UZ * InverseRatio;
    if (UL > 1) return TStepEnd::Reflected;

    const Extended s = sqrtl(1 - UL * UL);
    // Exactly along the boundary: the ray keeps its direction.
    if (TL == 0) return TStepEnd::Refracted;
    const Extended F = s / TL;
    TX = TX * F;
    TY = TY * F;
    TZ = TZ * F;
    R.DX = TX + UX;
    R.DY = TY + UY;
    R.DZ = TZ + UZ;
    R.DL = sqrtl((R.DX * R.DX + R.DY * R.DY) + R.DZ * R.DZ);
    return TStepEnd::Refracted;
}

// One barometric step: 1000 m straight on, then the whole change of index since the
// start point (Index, updated to the index at the new point) applied at the layer
// through the new point. Height: of the new point, m. IndexAt: the refractive index at a
// height (m).
template <Extended (*IndexAt)(const TAtmosphere&, Extended)>
inline TStepEnd StepThroughLayer(TLeanRay& R, Extended& Index, Extended& Height,
                                 const TLeanAir& Air) {
    if (R.DL == 0) return TStepEnd::Refused;
    const Extended PX = R.OX + R.DX * BarometricStep;
    const Extended PY = R.OY + R.DY * BarometricStep;
    const Extended PZ = R.OZ + R.DZ * BarometricStep;
    const Extended PL = sqrtl((PX * PX + PY * PY) + PZ * PZ);
    MoveTo(R, PL, PX, PY, PZ);
    Height = PL - Air.EarthRadius;
    const Extended NewIndex = IndexAt(Air.Atmosphere, Height);
    const Extended Ratio = NewIndex / Index;
    Index = NewIndex;
    return RefractAtLayer(R, Ratio);
}

// The homogeneous step: straight on in 100 m search steps to the first point above the
// top sphere, where the ray passes from air of index Index into vacuum.
inline TStepEnd StepOutOfAir(TLeanRay& R, Extended& Index, Extended& Height, const TLeanAir& Air) {
    const Extended TX = R.DX * HomogeneousStep, TY = R.DY * HomogeneousStep,
                   TZ = R.DZ * HomogeneousStep;
    const Extended TopRadius = Air.EarthRadius + Air.Top;
    if (!std::isfinite(TopRadius)) return TStepEnd::Refused;
    Extended SX = R.DX, SY = R.DY, SZ = R.DZ;
    Extended QX, QY, QZ, QL;
    do {
        const Extended BX = SX, BY = SY, BZ = SZ;
        SX = SX + TX;
        SY = SY + TY;
        SZ = SZ + TZ;
        QX = R.OX + SX;
        QY = R.OY + SY;
        QZ = R.OZ + SZ;
        // No direction, or 100 m lost in rounding: the top is never reached.
        if (SX == BX && SY == BY && SZ == BZ) return TStepEnd::Refused;
        QL = sqrtl((QX * QX + QY * QY) + QZ * QZ);
    } while (QL <= TopRadius);
    if (R.DL == 0) return TStepEnd::Refused;
    MoveTo(R, QL, QX, QY, QZ);
    Height = QL - Air.EarthRadius;
    return RefractAtLayer(R, 1 / Index);
}

using TLeanStep = TStepEnd (*)(TLeanRay&, Extended&, Extended&, const TLeanAir&);

// One step of a single-step routine: the index at the ray's origin, the step, and the
// ray as it was when the step was refused.
template <TLeanStep Step>
inline void StepOnce(const TAtmosphere& Atmosphere, const TRay& Ray, TRay& NewRay,
                     Extended& Height) {
    const TLeanAir Air = LeanAirOf(Atmosphere);
    TLeanRay R = Load(Ray);
    Extended Index = RefractiveIndexAt(Atmosphere, R.OL - Air.EarthRadius);
    const TStepEnd End = Step(R, Index, Height, Air);
    if (End == TStepEnd::Refused) Height = R.OL - Air.EarthRadius;
    Store(R, End == TStepEnd::Refracted, NewRay);
}

// TraceToSpace with one model's step.
template <TLeanStep Step>
inline void TraceWith(const TLeanAir& Air, TRay& Ray, Extended& Height) {
    TLeanRay R = Load(Ray);
    // The index at the start point; each barometric step leaves the index at its end,
    // the start index of the next step. The homogeneous air has one index everywhere.
    Extended Index = RefractiveIndexAt(Air.Atmosphere, R.OL - Air.EarthRadius);
    for (;;) {
        const Extended BX = R.OX, BY = R.OY, BZ = R.OZ;
        const TStepEnd End = Step(R, Index, Height, Air);
        if (End != TStepEnd::Refracted) {
            if (End == TStepEnd::Refused) Height = R.OL - Air.EarthRadius;
            Store(R, false, Ray);
            return;
        }
        // A height that is not a number never passes the top: the trace is lost.
        if (std::isnan(Height)) break;
        if (Height > Air.Top) {
            Store(R, true, Ray);
            return;
        }
        // A step that does not move the ray would be repeated for ever.
        if (R.OX == BX && R.OY == BY && R.OZ == BZ) break;
    }
    Store(R, false, Ray);
}

}  // namespace

void StepBarometric(const TAtmosphere& Atmosphere, const TRay& Ray, TRay& NewRay,
                    Extended& Height) {
    StepOnce<StepThroughLayer<RefractiveIndexAt>>(Atmosphere, Ray, NewRay, Height);
}

void StepHomogeneous(const TAtmosphere& Atmosphere, const TRay& Ray, TRay& NewRay,
                     Extended& Height) {
    StepOnce<StepOutOfAir>(Atmosphere, Ray, NewRay, Height);
}

void TraceToSpace(const TAtmosphere& Atmosphere, TRay& Ray, Extended& Height) {
    const TLeanAir Air = LeanAirOf(Atmosphere);
    switch (Atmosphere.Model) {
        case TAtmosphereModel::Barometric:
            // Within the barometric air the index needs no look at the model.
            TraceWith<StepThroughLayer<BarometricIndexAt>>(Air, Ray, Height);
            return;
        case TAtmosphereModel::Homogeneous:
            TraceWith<StepOutOfAir>(Air, Ray, Height);
            return;
    }
}

void FootPointRay(const TAtmosphere& Atmosphere, Extended Azimuth, Extended Elevation, TRay& Ray) {
    TPolar Polar;
    Polar.Radius = 1;
    Polar.Azimuth = Azimuth;
    Polar.Elevation = Elevation;
    TVector Direction;
    PolarToVector(Polar, Direction);
    TVector Origin;
    SetVector(Origin, 0, 0, Atmosphere.EarthRadius);
    MakeRay(Origin, Direction, Ray);
}

bool TraceFromFootPoint(const TAtmosphere& Atmosphere, Extended Azimuth, Extended Elevation,
                        TPolar& Arrival) {
    TRay Ray;
    FootPointRay(Atmosphere, Azimuth, Elevation, Ray);
    Extended Height = 0;
    TraceToSpace(Atmosphere, Ray, Height);
    VectorToPolar(Ray.Direction, Arrival);
    return Ray.Valid;
}
