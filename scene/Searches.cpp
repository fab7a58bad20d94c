// The apparent horizon and the sun's apparent edges: one traced ray per screen row,
// sent from the observer's foot point at the row's elevation (world y, rad).
#include "graphics/ModulGraf.h"
#include "scene/RayStepping.h"
#include "scene/Scene.h"

#include <cmath>

namespace {

// A row's elevation beyond the zenith or the nadir (or not a number) looks along a
// direction that a row nearer the horizon has already looked along, mirrored: no
// further row of a scan can bring anything new.
bool BeyondVertical(Extended Elevation) {
    return !(std::fabs(Elevation) <= HalfPi);
}

// Traces the ray that leaves the foot point towards +X at Elevation (rad) out of the
// atmosphere. Returns false when it is totally reflected; otherwise Arrival is the
// geometric elevation (rad) of the light that comes in along this ray.
bool ArrivalElevation(Extended Elevation, Extended& Arrival) {
    TPolar Incoming;
    const bool Valid = TraceFromFootPoint(0, Elevation, Incoming);
    Arrival = Incoming.Elevation;
    return Valid;
}

// The sun's upper edge (UpperEdge, rad) lies above StartRow: searches upwards from
// StartRow, row by row, for the first row whose ray arrives at or above the upper edge.
// A rising ray is bent downwards on its way out, so its light comes from below the row's
// own elevation: rows below the upper edge (less a margin far above rounding, rad) cannot
// lie above the sun and are passed without a trace. False when the rows reach the zenith.
bool FindRowAboveSun(int StartRow, Extended UpperEdge, int& RowAbove) {
    const Extended Lowest = UpperEdge - 1e-9L;
    int Row = StartRow - 1;
    const int Jump = WorldToPixelY(Lowest);
    if (Jump != 2147483647 && Jump < Row) Row = Jump + 1;
    for (;; --Row) {
        const Extended e = PixelToWorldY(Row);
        if (BeyondVertical(e)) return false;
        if (e < Lowest) continue;
        Extended E;
        if (ArrivalElevation(e, E) && !(E < UpperEdge)) {
            RowAbove = Row;
            return true;
        }
    }
}

}  // namespace

// Follows the ray from the foot point towards -X at Elevation (rad) step by step until
// it rises above AtmosphereTop (false), or loses height in a step or is totally
// reflected (true). A height that is not a number counts as turning back.
bool RayTurnsBack(Extended Elevation) {
    TVector Direction;
    SetVector(Direction, -cosl(Elevation), 0, sinl(Elevation));
    TVector Origin;
    SetVector(Origin, 0, 0, EarthRadius);
    TRay Ray;
    MakeRay(Origin, Direction, Ray);
    Extended Height = 0;
    Extended Previous;
    do {
        Previous = Height;
        if (HomogeneousAtmosphere)
            StepHomogeneous(Ray, Ray, Height);
        else
            StepBarometric(Ray, Ray, Height);
    } while (Height <= AtmosphereTop && !(Previous > Height) && Ray.Valid);
    return Previous > Height || !Ray.Valid || !(Height > AtmosphereTop);
}

// Lowest elevation (rad), scanning up row by row from the row of elevation 0, whose
// ray reaches the top of the atmosphere. When every row up to the zenith turns back,
// the elevation of the first row beyond it: the whole sky is the reflection band.
Extended FindApparentHorizon() {
    int Row = WorldToPixelY(0);
    for (;;) {
        const Extended e = PixelToWorldY(Row);
        if (BeyondVertical(e) || !RayTurnsBack(e)) return e;
        Row = Row - 1;
    }
}

// Walks down the rows from StartRow and finds where the traced rays enter and leave
// the sun's disc (geometric centre altitude SunAltitude, rad, radius SunRadiusAngle).
void FindSunLimbs(int StartRow, Extended SunAltitude) {
    const Extended r = SunRadiusAngle;
    bool UpperFound = false;
    bool LowerFound = false;
    bool SearchedAbove = false;
    SunVisible = true;
    int Row = StartRow;
    // The rows below are traced ahead on other threads; each row reads its own trace.
    BeginRowsAhead(StartRow, ArrivalElevation);
    while (!LowerFound) {
        const Extended e = PixelToWorldY(Row);
        // Below the apparent horizon before any part of the sun: the sun has set.
        if (e < TotalReflectionAngle && !UpperFound) {
            SunVisible = false;
            break;
        }
        // Past the nadir the rows repeat directions already walked.
        if (BeyondVertical(e)) {
            SunVisible = false;
            break;
        }
        Extended E;
        if (RowArrival(Row, e, E)) {
            if (!UpperFound) {
                UpperFound = (E < SunAltitude + r);
                // Already the first row is below the sun's upper edge: walk down from the
                // last row above the sun, above StartRow.
                if (UpperFound && Row == StartRow && !SearchedAbove) {
                    SearchedAbove = true;
                    int RowAbove;
                    if (!FindRowAboveSun(StartRow, SunAltitude + r, RowAbove)) {
                        SunVisible = false;
                        break;
                    }
                    Row = RowAbove;
                    UpperFound = false;
                    continue;
                }
            }
            LowerFound = (E < SunAltitude - r);
        } else if (UpperFound) {
            // The sun's image is cut off by the total-reflection band.
            LowerFound = true;
        } else {
            SunVisible = false;
            break;
        }
        if (!UpperFound) {
            SunUpperLimb = e;
            SunUpperRow = WorldToPixelY(e);
        }
        if (LowerFound) {
            SunLowerLimb = e;
            SunLowerRow = WorldToPixelY(e);
            ApparentSunAltitude = (SunLowerLimb + SunUpperLimb) * 0.5L;
        }
        Row = Row + 1;
    }
    EndRowsAhead();
    if (SunVisible) {
        // 0: the disc as high as it is wide; 1: squeezed to nothing.
        Flattening = 1 - ((SunUpperLimb - SunLowerLimb) * 0.5L) / r;
        if (Flattening < 0)
            Flattening = 0;
        else if (Flattening > 1)
            Flattening = 1;
    }
}
