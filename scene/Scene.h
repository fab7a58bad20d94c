// The sunset scene: its state, the parameter dialogue, the set-up with the horizon
// and sun-limb searches, the drawing and the command keys.
#pragma once

#include "geometry/Mathe.h"
#include "optics/Atmosphere.h"
#include "optics/ExactPixel.h"
#include "optics/Searches.h"
#include "optics/TracingThreads.h"

#include <cstdio>
#include <functional>
#include <string>

// --- parameters (set by SceneStart on every start) -----------------------------
// The scene's atmosphere: EarthRadius, Temperature, GroundPressure (every start),
// HomogeneousAtmosphere (first start), and what SetUpScene derives from them. Written
// only by the start and the set-up; the tracing reads it as a const record.
extern TAtmosphere Atmosphere;
extern TVector ObserverPosition;  // m; Z is the observer's height as entered
extern Extended SunAltitude;      // rad, geometric altitude of the sun's centre
extern Extended MaxWaveSlope;     // rad, 0 without the glitter path
extern Extended FocalLength;      // mm; the film frame is 24 mm x 24 mm

// --- answers and mode flags (first start only) --------------------------------
extern char ColourAnswer, HomogeneousAnswer, SeaAnswer, DirectReflexAnswer, GlitterPathAnswer;
extern bool ColourMode, SeaMode, DirectReflexMode, GlitterPathMode;

// --- input texts as typed, and result texts -----------------------------------
extern std::string EarthRadiusText, TemperatureText, GroundPressureText, ObserverHeightText,
    SunAltitudeText, MaxWaveSlopeText, FocalLengthText;
extern std::string FlatteningText, RaisingText, TotalReflectionText;

// --- other state ----------------------------------------------------------------
extern std::string ImageBaseName;
extern int ImageCount;
extern std::FILE* DataLog;  // "Untergangsdaten.txt", open for appending; nullptr when closed
extern bool DefaultsDone, QuestionsPending, Aborted;
extern bool IdleUntilKey, SceneDrawn, ExactShapeDrawn;
extern int GeomLabelColour;

inline constexpr const char* DataLogName = "Untergangsdaten.txt";
inline constexpr Extended DegreeFactor = 0.017453292519943295769L;  // pi/180

// --- derived by SetUpScene ---------------------------------------------------------
extern Extended SunRadiusAngle;  // rad, 0.25 degrees
extern int ViewLeft, ViewTop, ViewRight, ViewBottom;
extern int CentreColumn, HorizonRow, SunRadiusPixels, SunLeftColumn;
extern TVector SunDirection;  // towards the apparent sun, frame of the glitter path
extern int SunCentreRow, SunHalfHeightPixels;  // SunUpperRow, SunLowerRow: SunSearch
extern int SkyColour, SeaColour, GroundColour, SurfaceColour, SunColour, ReflexColour, BandColour;

// --- search results (SunVisible, the limbs and rows, TotalReflectionAngle ...) ---------
extern TSunSearch SunSearch;

// --- routines -----------------------------------------------------------------------
std::string ImageBaseNameOf(const std::string& ExecutablePath);
void InitDefaults();
// Shows why an entered number is refused before it is asked again (UTF-8). Defaults
// to a warning box over the main window; tests replace it.
extern std::function<void(const std::string& Utf8Message)> ReportRefusedNumber;

// How an entered number becomes the value the optics works in, and when that value
// is refused: when it is not finite, with a PositiveRule when it is not above 0, and
// with a LargestRule when it is above Largest (beyond it a scene takes too long or
// never ends).
struct TNumberRule {
    const char* Subject;       // UTF-8, e.g. "Der Erdradius"
    const char* PositiveRule;  // UTF-8 sentence, or nullptr: every finite value is taken
    Extended (*Convert)(Extended Entered);
    Extended Largest = 0;               // in the optics' unit; with LargestRule only
    const char* LargestRule = nullptr;  // UTF-8 sentence, or nullptr: no upper bound
};
// km -> m, degrees Celsius -> K, mbar -> Pa, m, degrees -> rad, degrees -> rad, mm.
extern const TNumberRule EarthRadiusRule, TemperatureRule, GroundPressureRule, ObserverHeightRule,
    SunAltitudeRule, MaxWaveSlopeRule, FocalLengthRule;
// Why Value, converted from Text (as typed, code page 1252), is refused (German,
// UTF-8); empty when it is taken.
std::string NumberRefusal(const TNumberRule& Rule, Extended Value, const std::string& Text);
void ListHelpText();
void SceneStart();
void SetUpScene();

// The exact image on TracingThreadCount() threads (optics/TracingThreads.h).
void DrawExactSun(int LowerRow, int UpperRow);
// Called while the exact image computes, after newly finished columns have been drawn,
// at most every ExactSunProgressMilliseconds (ms, 50); the shell shows the surface
// there. Empty: nothing is called.
extern std::function<void()> ExactSunProgress;
extern int ExactSunProgressMilliseconds;
// The scene's values that the exact image's pixels are classified by, as they are now.
TExactSunView ExactSunView();

// 2 * Axis - Coordinate, the mirror image of a pixel coordinate, kept within the range
// of int (only coordinates far off the surface are changed).
int MirrorPixel(int Axis, int Coordinate);

void DrawScene();
void DrawBackground();
void DrawSunDisc(bool Upper, int CentreX, int CentreY, int RadiusX, int RadiusY, int HorizonY);
void FillSunShape(int CentreX, int CentreY, int RadiusX, int RadiusY, Extended StartAngle,
                  Extended EndAngle);

void SeaPoint(Extended& Lateral, Extended& Distance, Extended SightAzimuth,
              Extended SightElevation);
Extended RequiredWaveSlope(Extended Lateral, Extended Distance);
void DrawGlitterPath();

void DrawAnnotations();
// The key help line below the picture (110 characters).
std::string KeyHelpText();

void SceneStep();
