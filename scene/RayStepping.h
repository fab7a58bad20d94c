// Ray stepping through the spherical atmosphere. Tracing frame: the earth's centre
// at the origin, every ray from the foot point (0, 0, EarthRadius), +Z up there.
#pragma once

#include "geometry/Mathe.h"

// One straight step of 1000 m, then the refraction at the layer through the new
// point. NewRay may be Ray. Height: of NewRay.Origin, m. A direction of Length 0
// gives NewRay = Ray with Valid false.
void StepBarometric(const TRay& Ray, TRay& NewRay, Extended& Height);
// The straight run to just beyond AtmosphereTop (100 m search steps) and the
// refraction into vacuum. NewRay may be Ray. Where the search cannot reach the top
// (no direction, an infinite top, 100 m lost in rounding) NewRay = Ray, Valid false.
void StepHomogeneous(const TRay& Ray, TRay& NewRay, Extended& Height);
// Steps until Height > AtmosphereTop or the ray is invalid. A Height that is not a
// number, or a step that leaves the origin where it was, ends the trace as invalid.
void TraceToSpace(TRay& Ray, Extended& Height);
// The ray from the foot point (0, 0, EarthRadius) along the unit direction of Azimuth and
// Elevation (rad) in the observer's frame.
void FootPointRay(Extended Azimuth, Extended Elevation, TRay& Ray);
// Traces the foot point's ray at Azimuth and Elevation (rad) out of the atmosphere.
// Arrival: its final direction in polar form (rad); a totally reflected ray's is the
// direction it had when the reflection stopped it. Returns false for such a ray.
bool TraceFromFootPoint(Extended Azimuth, Extended Elevation, TPolar& Arrival);
