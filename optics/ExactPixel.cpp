// SPDX-License-Identifier: GPL-3.0-or-later
// One pixel of the exact sun image.
#include "optics/ExactPixel.h"

#include "geometry/Mathe.h"
#include "optics/RayStepping.h"

#include <cmath>

int ProfileKindColour(const TExactSunView& View, TPixelKind Kind) {
    switch (Kind) {
        case TPixelKind::Sky:
            return View.SkyColour;
        case TPixelKind::Sun:
            return View.SunColour;
        case TPixelKind::SunInSea:
            return View.DirectReflexMode ? View.ReflexColour : View.SurfaceColour;
        case TPixelKind::Sea:
        case TPixelKind::Land:
            return View.SurfaceColour;
        case TPixelKind::Band:
            break;
    }
    return View.BandColour;
}

TExactPixel ClassifyExactPixel(const TAtmosphere& Atmosphere, const TExactSunView& View, int Column,
                               int Row) {
    if (View.Profile) {
        // The pixel's own ray from the observer, at its row's elevation; its arrival
        // direction is turned by the pixel's azimuth. The sun's reflection is traced, not
        // mirrored.
        TProfileRow Traced;
        TraceProfileRow(*View.Profile, PixelToWorldY(View.Window, Row), Traced);
        const TProfileSun Sun{View.SunAltitude, View.SunRadiusAngle};
        TExactPixel Pixel;
        Pixel.Colour = ProfileKindColour(
            View, ProfilePixelKind(Traced, PixelToWorldX(View.Window, Column), Sun));
        return Pixel;
    }
    // Otherwise the viewing direction traced from the foot point out of the atmosphere.
    TFootPointTrace Trace = ExactPixelRay(View, Column, Row);
    Trace.Valid = TraceFromFootPoint(Atmosphere, Trace.Azimuth, Trace.Elevation, Trace.Arrival);
    return ClassifyArrival(View, Row, Trace.Arrival);
}

// The viewing direction of the pixel: azimuth from the column, elevation from the row.
TFootPointTrace ExactPixelRay(const TExactSunView& View, int Column, int Row) {
    TFootPointTrace Trace;
    Trace.Azimuth = PixelToWorldX(View.Window, Column);
    Trace.Elevation = PixelToWorldY(View.Window, Row);
    return Trace;
}

// A totally reflected ray is judged by the direction it had when the reflection stopped
// it.
TExactPixel ClassifyArrival(const TExactSunView& View, int Row, const TPolar& Arrival) {
    // Angular distance (rad) of the arrival direction from the sun's geometric centre at
    // azimuth 0 and elevation SunAltitude, measured flat in azimuth and elevation.
    Extended A = Arrival.Azimuth;
    if (A > Pi) A = A - TwoPi;
    const Extended E = Arrival.Elevation - View.SunAltitude;
    const Extended D = sqrtl(A * A + E * E);
    const bool InsideSun = D <= View.SunRadiusAngle;

    TExactPixel Pixel;
    if (Row <= View.HorizonRow) {
        Pixel.Colour = InsideSun ? View.SunColour : View.SkyColour;
        Pixel.Reflected = View.DirectReflexMode;
        Pixel.ReflexShowsSun = InsideSun;
        Pixel.ReflexColour = View.ReflexColour;
    } else {
        Pixel.Colour = InsideSun ? View.SkyColour : View.SurfaceColour;
    }
    return Pixel;
}
