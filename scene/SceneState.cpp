// The scene state, at its values at program start.
#include "scene/Scene.h"

TAtmosphere Atmosphere;
TVector ObserverPosition;
Extended SunAltitude = 0;
Extended MaxWaveSlope = 0;
Extended FocalLength = 0;

char ColourAnswer = 0, HomogeneousAnswer = 0, SeaAnswer = 0, DirectReflexAnswer = 0,
     GlitterPathAnswer = 0;
bool ColourMode = false, SeaMode = false, DirectReflexMode = false, GlitterPathMode = false;

std::string EarthRadiusText, TemperatureText, GroundPressureText, ObserverHeightText,
    SunAltitudeText, MaxWaveSlopeText, FocalLengthText;
std::string FlatteningText, RaisingText, TotalReflectionText;

std::string ImageBaseName;
int ImageCount = 0;
std::FILE* DataLog = nullptr;
bool DefaultsDone = false, QuestionsPending = false, Aborted = false;
bool IdleUntilKey = false, SceneDrawn = false, ExactShapeDrawn = false;
int GeomLabelColour = 0;

Extended SunRadiusAngle = 0;
int ViewLeft = 0, ViewTop = 0, ViewRight = 0, ViewBottom = 0;
int CentreColumn = 0, HorizonRow = 0, SunRadiusPixels = 0, SunLeftColumn = 0;
TVector SunDirection;
int SunCentreRow = 0, SunHalfHeightPixels = 0;
int SkyColour = 0, SeaColour = 0, GroundColour = 0, SurfaceColour = 0, SunColour = 0,
    ReflexColour = 0, BandColour = 0;

TSunSearch SunSearch;
