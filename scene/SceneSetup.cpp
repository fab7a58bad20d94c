// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up of a scene: colours, camera, atmosphere constants, the two searches and
// the sun's rows and sizes, from the parameters of a start.
#include "graphics/KernGraf.h"
#include "graphics/ModulGraf.h"
#include "scene/Scene.h"

#include <cmath>

void SetUpScene() {
    // 1. Palette and the scene's colours.
    if (Scene.ColourMode) {
        UseColourPalette();
        View.SkyColour = ColourLightBlue;
        View.SeaColour = ColourBlue;
        View.GroundColour = ColourGreen;
        View.SurfaceColour = Scene.SeaMode ? View.SeaColour : View.GroundColour;
        View.SunColour = ColourYellow;
        View.ReflexColour = ColourWhite;
        View.BandColour = ColourDarkGrey;
    } else {
        UseGreyPalette();
        View.SkyColour = 200;
        View.SeaColour = 100;
        View.GroundColour = 100;
        View.SurfaceColour = Scene.SeaMode ? View.SeaColour : View.GroundColour;
        View.SunColour = 235;
        View.ReflexColour = ColourWhite;
        View.BandColour = 50;
        ColourLightRed = ColourBlack;
    }

    // 2. Text background and font of the annotations.
    SetTextBackground(ColourWhite);
    SetFont("Courier", 12, 0);

    // 3. The observer's eye above the foot point (m), with its length.
    SetVector(Scene.ObserverPosition, 0, 0, Scene.ObserverPosition.Z);

    // 4.
    View.SunRadiusAngle = SunAngularRadius;

    // 5. A square picture in the top left corner; 30 rows below it stay for text.
    View.ViewTop = 0;
    View.ViewBottom = MaxY() - 30;
    View.ViewLeft = View.ViewTop;
    View.ViewRight = View.ViewBottom;
    SetViewport(View.ViewLeft, View.ViewRight, View.ViewTop, View.ViewBottom);

    // 6. A 24 mm x 24 mm frame behind a lens of FocalLength mm: half field angle
    //    arctan(12 / FocalLength) each way; columns are azimuth, rows elevation (rad).
    if (Scene.FocalLength == 0) throw ProgramError("Division durch Null: Objektivbrennweite 0 mm");
    SetWorldWindow(atanl(-12 / Scene.FocalLength), atanl(12 / Scene.FocalLength),
                   atanl(-12 / Scene.FocalLength), atanl(12 / Scene.FocalLength));

    // 7.
    View.CentreColumn = WorldToPixelX(0);
    View.HorizonRow = WorldToPixelY(0);

    // 8. Pressure law and top of the atmosphere for this temperature and pressure.
    try {
        DeriveAtmosphereConstants(Atmosphere);
    } catch (const AtmosphereError& Error) {
        throw ProgramError(Error.what());
    }

    // 9. The sun's radius in columns and its left edge.
    View.SunRadiusPixels = WorldToPixelX(View.SunRadiusAngle) - View.CentreColumn;
    View.SunLeftColumn = WorldToPixelX(-View.SunRadiusAngle);

    // 10., 11. The apparent horizon, then the sun's edges from the top row down; in a
    //     profile scene from the rows traced through the profile.
    if (SceneProfile.Active) {
        SetUpProfileScene();
    } else {
        FindApparentHorizon(Atmosphere, WorldWindow, SunSearch);
        FindSunLimbs(Atmosphere, WorldWindow, 0, Scene.SunAltitude, View.SunRadiusAngle, SunSearch);
    }

    // 12. Towards the apparent sun in the frame of the glitter path (+Y to the sun).
    SetVector(View.SunDirection, 0, cosl(SunSearch.ApparentSunAltitude),
              sinl(SunSearch.ApparentSunAltitude));

    // 13., 14. The sun's rows and its apparent vertical half size.
    SunSearch.SunLowerRow = WorldToPixelY(SunSearch.SunLowerLimb);
    SunSearch.SunUpperRow = WorldToPixelY(SunSearch.SunUpperLimb);
    View.SunCentreRow = WorldToPixelY(SunSearch.ApparentSunAltitude);
    View.SunHalfHeightPixels = View.SunCentreRow - SunSearch.SunUpperRow;

    // 15. Fills FlatteningText, RaisingText and TotalReflectionText.
    DrawAnnotations();

    // 16. The next step draws the new scene.
    SceneRun.IdleUntilKey = false;
    SceneRun.SceneDrawn = false;
    SceneRun.ExactShapeDrawn = false;
    SceneRun.TracedExactSun.reset();

    // 17.
    ClearScreen();
}
