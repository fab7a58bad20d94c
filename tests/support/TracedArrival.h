// The program's own trace of a ray from the foot point, for comparison with the exact
// refraction of tests/support/ExactRefraction.h.
#pragma once

#include "geometry/Mathe.h"
#include "scene/Atmosphere.h"
#include "scene/RayStepping.h"
#include "support/ExactRefraction.h"

// Sets the program's atmosphere parameters to A and derives its constants.
inline void UseAtmosphere(const TExactAtmosphere& A) {
    EarthRadius = A.EarthRadius;
    Temperature = A.Temperature;
    GroundPressure = A.GroundPressure;
    HomogeneousAtmosphere = A.Homogeneous;
    DeriveAtmosphereConstants();
}

struct TTracedArrival {
    Extended Elevation = 0;  // rad, of the final direction in the observer's frame
    Extended Height = 0;     // m, of the last point reached
    bool Valid = false;
};

// TraceToSpace in the program's current atmosphere, and the elevation of the direction in
// which the ray leaves it.
inline TTracedArrival TracedArrival(Extended e) {
    TRay Ray;
    FootPointRay(0, e, Ray);
    TTracedArrival Result;
    TraceToSpace(Ray, Result.Height);
    TPolar Arrival;
    VectorToPolar(Ray.Direction, Arrival);
    Result.Elevation = Arrival.Elevation;
    Result.Valid = Ray.Valid;
    return Result;
}
