// The exact sun image: every pixel of a box around the sun is ray-traced out of the
// atmosphere and coloured as sun when its light arrives from inside the sun's
// geometric disc. Only the left half is traced; the right half is its mirror image
// about the sun's azimuth, and at sea the direct reflection mirrors it about the
// horizon row.
#include "graphics/KernGraf.h"
#include "graphics/ModulGraf.h"
#include "scene/RayStepping.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace {

// The box of the exact image in pixels (64-bit, so that no mirror coordinate
// overflows), already clipped to the pixels that can reach the drawing surface.
struct TExactBox {
    long long FirstColumn, LastColumn, FirstRow, LastRow;
};

bool OnSurfaceColumn(long long Column) {
    return Column >= 0 && Column <= MaxX();
}
bool OnSurfaceRow(long long Row) {
    return Row >= 0 && Row <= MaxY();
}

// A traced column sets the pixels of itself and of its mirror column.
bool ColumnSeen(long long Column) {
    return OnSurfaceColumn(Column) || OnSurfaceColumn(2LL * CentreColumn - Column);
}

// A traced row sets its own pixels and, at or above the horizon with the direct
// reflection on, those of row 2 * HorizonRow - Row.
bool RowSeen(long long Row) {
    if (OnSurfaceRow(Row)) return true;
    return DirectReflexMode && Row <= HorizonRow && OnSurfaceRow(2LL * HorizonRow - Row);
}

// The box from SunLeftColumn - 1 to CentreColumn and from UpperRow to the last row,
// cut to the span in which ColumnSeen and RowSeen can hold (pixels that cannot be
// seen are not traced: a long focal length makes the box far larger than the screen).
TExactBox ExactSunBox(int LowerRow, int UpperRow) {
    TExactBox Box;
    Box.FirstColumn = static_cast<long long>(SunLeftColumn) - 1;
    Box.LastColumn = CentreColumn;
    Box.FirstRow = UpperRow;
    Box.LastRow = SunLowerLimb >= 0 ? static_cast<long long>(LowerRow) + 1 : HorizonRow;

    const long long Mirror = 2LL * CentreColumn;
    Box.FirstColumn = std::max(Box.FirstColumn, std::min(0LL, Mirror - MaxX()));
    Box.LastColumn = std::min(Box.LastColumn, std::max<long long>(MaxX(), Mirror));
    const long long Reflected = 2LL * HorizonRow;
    Box.FirstRow =
        std::max(Box.FirstRow, DirectReflexMode ? std::min(0LL, Reflected - MaxY()) : 0LL);
    Box.LastRow = std::min<long long>(Box.LastRow, MaxY());
    return Box;
}

// PutPixel for coordinates that may lie beyond the range of int; those pixels are
// off the surface and are left out.
void PutSeenPixel(long long X, long long Y, int ColourIndex) {
    if (OnSurfaceColumn(X) && OnSurfaceRow(Y))
        PutPixel(static_cast<int>(X), static_cast<int>(Y), ColourIndex);
}

}  // namespace

TExactPixel ClassifyExactPixel(int Column, int Row) {
    // The viewing direction of the pixel: azimuth from the column, elevation from the row.
    TPolar View;
    View.Radius = 1;
    View.Azimuth = PixelToWorldX(Column);
    View.Elevation = PixelToWorldY(Row);
    TVector Direction;
    PolarToVector(View, Direction);

    // Trace from the foot point out of the atmosphere; a totally reflected ray is judged
    // by the direction it had when the reflection stopped it.
    TVector Origin;
    SetVector(Origin, 0, 0, EarthRadius);
    TRay Ray;
    MakeRay(Origin, Direction, Ray);
    Extended Height = 0;
    TraceToSpace(Ray, Height);
    TPolar Arrival;
    VectorToPolar(Ray.Direction, Arrival);

    // Angular distance (rad) of the arrival direction from the sun's geometric centre at
    // azimuth 0 and elevation SunAltitude, measured flat in azimuth and elevation.
    Extended A = Arrival.Azimuth;
    if (A > Pi) A = A - TwoPi;
    const Extended E = Arrival.Elevation - SunAltitude;
    const Extended D = sqrtl(A * A + E * E);
    const bool InsideSun = D <= SunRadiusAngle;

    TExactPixel Pixel;
    if (Row <= HorizonRow) {
        Pixel.Colour = InsideSun ? SunColour : SkyColour;
        Pixel.Reflected = DirectReflexMode;
        Pixel.ReflexColour = InsideSun ? ReflexColour : SunColour;
    } else {
        Pixel.Colour = InsideSun ? SkyColour : SurfaceColour;
    }
    return Pixel;
}

void DrawExactSun(int LowerRow, int UpperRow) {
    ExactShapeDrawn = true;
    const TExactBox Box = ExactSunBox(LowerRow, UpperRow);
    // Column by column from the left, each from the top row down.
    for (long long Column = Box.FirstColumn; Column <= Box.LastColumn; ++Column) {
        if (!ColumnSeen(Column)) continue;
        const long long MirrorColumn = 2LL * CentreColumn - Column;
        for (long long Row = Box.FirstRow; Row <= Box.LastRow; ++Row) {
            if (!RowSeen(Row)) continue;
            const TExactPixel Pixel =
                ClassifyExactPixel(static_cast<int>(Column), static_cast<int>(Row));
            PutSeenPixel(Column, Row, Pixel.Colour);
            PutSeenPixel(MirrorColumn, Row, Pixel.Colour);
            if (Pixel.Reflected) {
                const long long ReflectedRow = 2LL * HorizonRow - Row;
                PutSeenPixel(Column, ReflectedRow, Pixel.ReflexColour);
                PutSeenPixel(MirrorColumn, ReflectedRow, Pixel.ReflexColour);
            }
        }
    }
}
