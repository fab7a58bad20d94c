// SPDX-License-Identifier: GPL-3.0-or-later
// The apparent horizon and the sun's apparent edges: one traced ray per screen row,
// sent from the observer's foot point at the row's elevation (world y, rad).
#include "optics/Searches.h"

#include "geometry/Mathe.h"
#include "optics/RayStepping.h"
#include "optics/RowsAhead.h"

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
bool ArrivalElevation(const TAtmosphere& Atmosphere, Extended Elevation, Extended& Arrival) {
    TPolar Incoming;
    const bool Valid = TraceFromFootPoint(Atmosphere, 0, Elevation, Incoming);
    Arrival = Incoming.Elevation;
    return Valid;
}

// The sun's upper edge (UpperEdge, rad) lies above StartRow: searches upwards from
// StartRow, row by row, for the first row whose ray arrives at or above the upper edge.
// A rising ray is bent downwards on its way out, so its light comes from below the row's
// own elevation: rows below the upper edge (less a margin far above rounding, rad) cannot
// lie above the sun and are passed without a trace. False when the rows reach the zenith.
bool FindRowAboveSun(const TAtmosphere& Atmosphere, const TWorldWindow& Window, int StartRow,
                     Extended UpperEdge, int& RowAbove, TTraceControl* Control) {
    const Extended Lowest = UpperEdge - 1e-9L;
    int Row = StartRow - 1;
    const int Jump = WorldToPixelY(Window, Lowest);
    if (Jump != 2147483647 && Jump < Row) Row = Jump + 1;
    for (;; --Row) {
        const Extended e = PixelToWorldY(Window, Row);
        if (BeyondVertical(e)) return false;
        if (e < Lowest) continue;
        Extended E;
        const bool Arrives = ArrivalElevation(Atmosphere, e, E);
        AfterTracedRow(Control);
        if (Arrives && !(E < UpperEdge)) {
            RowAbove = Row;
            return true;
        }
    }
}

}  // namespace

namespace {

using TStep = void (*)(const TAtmosphere&, const TRay&, TRay&, Extended&);

// RayTurnsBack with one model's step.
template <TStep Step>
bool StepsTurnBack(const TAtmosphere& Atmosphere, Extended Elevation) {
    TVector Direction;
    SetVector(Direction, -cosl(Elevation), 0, sinl(Elevation));
    TVector Origin;
    SetVector(Origin, 0, 0, Atmosphere.EarthRadius);
    TRay Ray;
    MakeRay(Origin, Direction, Ray);
    const Extended Top = Atmosphere.AtmosphereTop;
    Extended Height = 0;
    Extended Previous;
    do {
        Previous = Height;
        Step(Atmosphere, Ray, Ray, Height);
    } while (Height <= Top && !(Previous > Height) && Ray.Valid);
    return Previous > Height || !Ray.Valid || !(Height > Top);
}

}  // namespace

// Follows the ray from the foot point towards -X at Elevation (rad) step by step until
// it rises above AtmosphereTop (false), or loses height in a step or is totally
// reflected (true). A height that is not a number counts as turning back.
bool RayTurnsBack(const TAtmosphere& Atmosphere, Extended Elevation) {
    switch (Atmosphere.Model) {
        case TAtmosphereModel::Barometric:
            return StepsTurnBack<StepBarometric>(Atmosphere, Elevation);
        case TAtmosphereModel::Homogeneous:
            return StepsTurnBack<StepHomogeneous>(Atmosphere, Elevation);
    }
    return true;
}

// Lowest elevation (rad), scanning up row by row from the row of elevation 0, whose
// ray reaches the top of the atmosphere. When every row up to the zenith turns back,
// the elevation of the first row beyond it: the whole sky is the reflection band. A
// turned-back row counts for the band only at or above elevation 0: a ray below it goes
// into the ground at once, which is no total reflection.
void FindApparentHorizon(const TAtmosphere& Atmosphere, const TWorldWindow& Window,
                         TSunSearch& Search, TTraceControl* Control) {
    Search.TotalReflectionBand = false;
    int Row = WorldToPixelY(Window, 0);
    for (;;) {
        const Extended e = PixelToWorldY(Window, Row);
        if (BeyondVertical(e)) {
            Search.TotalReflectionAngle = e;
            return;
        }
        const bool TurnsBack = RayTurnsBack(Atmosphere, e);
        AfterTracedRow(Control);
        if (!TurnsBack) {
            Search.TotalReflectionAngle = e;
            return;
        }
        if (e >= 0) Search.TotalReflectionBand = true;
        Row = Row - 1;
    }
}

// Walks down the rows from StartRow and finds where the traced rays enter and leave
// the sun's disc.
void FindSunLimbs(const TAtmosphere& Atmosphere, const TWorldWindow& Window, int StartRow,
                  Extended SunAltitude, Extended SunRadiusAngle, TSunSearch& Search,
                  TTraceControl* Control) {
    const Extended r = SunRadiusAngle;
    bool UpperFound = false;
    bool LowerFound = false;
    bool SearchedAbove = false;
    Search.SunVisible = true;
    int Row = StartRow;
    // The rows below are traced ahead on every core, two side by side on each, in copies
    // of the atmosphere and the window; each row reads its own trace (ArrivalElevation's).
    TRowsAhead Ahead(Atmosphere, Window);
    BeginRowsAhead(Ahead, StartRow);
    while (!LowerFound) {
        const Extended e = PixelToWorldY(Window, Row);
        // Below the apparent horizon before any part of the sun: the sun has set.
        if (e < Search.TotalReflectionAngle && !UpperFound) {
            Search.SunVisible = false;
            break;
        }
        // Past the nadir the rows repeat directions already walked.
        if (BeyondVertical(e)) {
            Search.SunVisible = false;
            break;
        }
        Extended E;
        const bool Arrives = RowArrival(Ahead, Row, E);
        AfterTracedRow(Control);
        if (Arrives) {
            if (!UpperFound) {
                UpperFound = (E < SunAltitude + r);
                // Already the first row is below the sun's upper edge: walk down from the
                // last row above the sun, above StartRow.
                if (UpperFound && Row == StartRow && !SearchedAbove) {
                    SearchedAbove = true;
                    int RowAbove;
                    if (!FindRowAboveSun(Atmosphere, Window, StartRow, SunAltitude + r, RowAbove,
                                         Control)) {
                        Search.SunVisible = false;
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
            Search.SunVisible = false;
            break;
        }
        if (!UpperFound) {
            Search.SunUpperLimb = e;
            Search.SunUpperRow = WorldToPixelY(Window, e);
        }
        if (LowerFound) {
            Search.SunLowerLimb = e;
            Search.SunLowerRow = WorldToPixelY(Window, e);
            Search.ApparentSunAltitude = (Search.SunLowerLimb + Search.SunUpperLimb) * 0.5L;
        }
        Row = Row + 1;
    }
    EndRowsAhead(Ahead);
    if (Search.SunVisible) {
        // 0: the disc as high as it is wide; 1: squeezed to nothing.
        Search.Flattening = 1 - ((Search.SunUpperLimb - Search.SunLowerLimb) * 0.5L) / r;
        if (Search.Flattening < 0)
            Search.Flattening = 0;
        else if (Search.Flattening > 1)
            Search.Flattening = 1;
    }
}
