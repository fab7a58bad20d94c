// The set-up of a scene: colours, camera, atmosphere constants, the two searches and
// the sun's rows and sizes, from the parameters of a start.
#include "graphics/KernGraf.h"
#include "graphics/ModulGraf.h"
#include "scene/Scene.h"

#include <cmath>

// Angular radius of the sun: 0.25 degrees, pi/720 (rad).
static constexpr Extended SunRadius = 0.004363323129985823942L;

void SetUpScene() {
    // 1. Palette and the scene's colours.
    if (ColourMode) {
        UseColourPalette();
        SkyColour = ColourLightBlue;
        SeaColour = ColourBlue;
        GroundColour = ColourGreen;
        SurfaceColour = SeaMode ? SeaColour : GroundColour;
        SunColour = ColourYellow;
        ReflexColour = ColourWhite;
        BandColour = ColourDarkGrey;
    } else {
        UseGreyPalette();
        SkyColour = 200;
        SeaColour = 100;
        GroundColour = 100;
        SurfaceColour = SeaMode ? SeaColour : GroundColour;
        SunColour = 235;
        ReflexColour = ColourWhite;
        BandColour = 50;
        ColourLightRed = ColourBlack;
    }

    // 2. Text background and font of the annotations.
    SetTextBackground(ColourWhite);
    SetFont("Courier", 12, 0);

    // 3. The observer's eye above the foot point (m), with its length.
    SetVector(ObserverPosition, 0, 0, ObserverPosition.Z);

    // 4.
    SunRadiusAngle = SunRadius;

    // 5. A square picture in the top left corner; 30 rows below it stay for text.
    ViewTop = 0;
    ViewBottom = MaxY() - 30;
    ViewLeft = ViewTop;
    ViewRight = ViewBottom;
    SetViewport(ViewLeft, ViewRight, ViewTop, ViewBottom);

    // 6. A 24 mm x 24 mm frame behind a lens of FocalLength mm: half field angle
    //    arctan(12 / FocalLength) each way; columns are azimuth, rows elevation (rad).
    if (FocalLength == 0) throw ProgramError("Division durch Null: Objektivbrennweite 0 mm");
    SetWorldWindow(atanl(-12 / FocalLength), atanl(12 / FocalLength), atanl(-12 / FocalLength),
                   atanl(12 / FocalLength));

    // 7.
    CentreColumn = WorldToPixelX(0);
    HorizonRow = WorldToPixelY(0);

    // 8. Pressure law and top of the atmosphere for this temperature and pressure.
    try {
        DeriveAtmosphereConstants(Atmosphere);
    } catch (const AtmosphereError& Error) {
        throw ProgramError(Error.what());
    }

    // 9. The sun's radius in columns and its left edge.
    SunRadiusPixels = WorldToPixelX(SunRadiusAngle) - CentreColumn;
    SunLeftColumn = WorldToPixelX(-SunRadiusAngle);

    // 10., 11. The apparent horizon, then the sun's edges from the top row down.
    SunSearch.TotalReflectionAngle = FindApparentHorizon(Atmosphere, WorldWindow);
    FindSunLimbs(Atmosphere, WorldWindow, 0, SunAltitude, SunRadiusAngle, SunSearch);

    // 12. Towards the apparent sun in the frame of the glitter path (+Y to the sun).
    SetVector(SunDirection, 0, cosl(SunSearch.ApparentSunAltitude),
              sinl(SunSearch.ApparentSunAltitude));

    // 13., 14. The sun's rows and its apparent vertical half size.
    SunSearch.SunLowerRow = WorldToPixelY(SunSearch.SunLowerLimb);
    SunSearch.SunUpperRow = WorldToPixelY(SunSearch.SunUpperLimb);
    SunCentreRow = WorldToPixelY(SunSearch.ApparentSunAltitude);
    SunHalfHeightPixels = SunCentreRow - SunSearch.SunUpperRow;

    // 15. Fills FlatteningText, RaisingText and TotalReflectionText.
    DrawAnnotations();

    // 16. The next step draws the new scene.
    IdleUntilKey = false;
    SceneDrawn = false;
    ExactShapeDrawn = false;

    // 17.
    ClearScreen();
}
