// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own trace of a ray from the foot point, for comparison with the exact
// refraction of tests/support/ExactRefraction.h.
#pragma once

#include "geometry/Mathe.h"
#include "optics/Atmosphere.h"
#include "optics/RayStepping.h"
#include "support/ExactRefraction.h"

// The program's atmosphere of A, its constants derived.
inline TAtmosphere ProgramAtmosphereOf(const TExactAtmosphere& A) {
    TAtmosphere Air;
    Air.EarthRadius = A.EarthRadius;
    Air.Temperature = A.Temperature;
    Air.GroundPressure = A.GroundPressure;
    Air.HomogeneousAtmosphere = A.Homogeneous;
    DeriveAtmosphereConstants(Air);
    return Air;
}

struct TTracedArrival {
    Extended Elevation = 0;  // rad, of the final direction in the observer's frame
    Extended Height = 0;     // m, of the last point reached
    bool Valid = false;
};

// TraceToSpace in the program's atmosphere Air, and the elevation of the direction in
// which the ray leaves it.
inline TTracedArrival TracedArrival(const TAtmosphere& Air, Extended e) {
    TRay Ray;
    FootPointRay(Air, 0, e, Ray);
    TTracedArrival Result;
    TraceToSpace(Air, Ray, Result.Height);
    TPolar Arrival;
    VectorToPolar(Ray.Direction, Arrival);
    Result.Elevation = Arrival.Elevation;
    Result.Valid = Ray.Valid;
    return Result;
}
