// SPDX-License-Identifier: GPL-3.0-or-later
// One pixel of the exact sun image.
#include "optics/ExactPixel.h"

#include "geometry/Mathe.h"
#include "optics/RayStepping.h"

#include <cmath>

TExactPixel ClassifyExactPixel(const TAtmosphere& Atmosphere, const TExactSunView& View, int Column,
                               int Row) {
    // The viewing direction of the pixel (azimuth from the column, elevation from the
    // row) traced from the foot point out of the atmosphere; a totally reflected ray is
    // judged by the direction it had when the reflection stopped it.
    TPolar Arrival;
    TraceFromFootPoint(Atmosphere, PixelToWorldX(View.Window, Column),
                       PixelToWorldY(View.Window, Row), Arrival);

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
