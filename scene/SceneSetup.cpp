// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up of a scene: colours, camera, atmosphere constants, the two searches and
// the sun's rows and sizes, from the parameters of a start.
#include "graphics/Encoding.h"
#include "graphics/KernGraf.h"
#include "graphics/ModulGraf.h"
#include "graphics/Surface.h"
#include "scene/Scene.h"

#include <chrono>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

// A set-up that takes longer than this shows that it is working, renewed at most this often.
constexpr std::chrono::milliseconds ProgressDelay{300};
constexpr std::chrono::milliseconds ProgressInterval{100};

// The progress line of a set-up that has traced Rows rows (code page 1252).
std::string ProgressText(long long Rows) {
    return Cp1252(" Die Szene wird berechnet: ") + std::to_string(Rows) +
           Cp1252(" Strahlen verfolgt.  \"Esc\": erneute Eingabe, \"Strg-C\": Abbruch ");
}

// Writes the progress line at the bottom of the surface (the window shows it when it
// next handles its events). The screen is cleared when the set-up is done; the text
// state is left as it was.
void ShowProgressLine(long long Rows) {
    const unsigned char Horizontal = HorizontalAlign, Vertical = VerticalAlign;
    const TDeviceColour FontColour = DrawingSurface.FontColour;
    SetTextAlign(0, 0);
    OutTextXY(0, MaxY() - 5, ProgressText(Rows), ColourBlack);
    SetTextAlign(Horizontal, Vertical);
    DrawingSurface.FontColour = FontColour;
}

// The searches' control: after each traced row, the progress line once the set-up has
// taken ProgressDelay, and the question whether the user has abandoned it.
TTraceControl SetUpControl(Clock::time_point Started) {
    TTraceControl Control;
    if (!SceneHooks.AbandonRequested) return Control;
    Control.Abandon = [Started, Shown = Clock::time_point()](const TTraceControl& C) mutable {
        const Clock::time_point Now = Clock::now();
        if (Now - Started >= ProgressDelay && Now - Shown >= ProgressInterval) {
            ShowProgressLine(C.RowsTraced);
            Shown = Now;
        }
        return SceneHooks.AbandonRequested();
    };
    return Control;
}

}  // namespace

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
    //     profile scene from the rows traced through the profile. The searches search in
    //     a copy, so that a set-up abandoned by the user leaves the last results.
    TTraceControl Control = SetUpControl(Clock::now());
    if (SceneProfile.Active) {
        SetUpProfileScene(&Control);
    } else {
        TSunSearch Found = SunSearch;
        FindApparentHorizon(Atmosphere, WorldWindow, Found, &Control);
        FindSunLimbs(Atmosphere, WorldWindow, 0, Scene.SunAltitude, View.SunRadiusAngle, Found,
                     &Control);
        SunSearch = Found;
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
