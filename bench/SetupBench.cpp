// The scene set-up at the default answers on a 1920 x 1080 surface: both searches, the
// sun's rows and the annotations; reported in ms per set-up.
#include "graphics/Surface.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

static void BM_SetUpSceneDefaults(benchmark::State& State) {
    CreateDrawingSurface(1920, 1080);
    ColourMode = true;
    HomogeneousAtmosphere = State.range(0) != 0;
    SeaMode = true;
    DirectReflexMode = false;
    GlitterPathMode = true;
    EarthRadius = 6370000;    // m
    Temperature = 273.15L;    // K
    GroundPressure = 101300;  // Pa
    ObserverPosition = TVector{};
    ObserverPosition.Z = 2;  // m
    SunAltitude = 0.2L * DegreeFactor;
    MaxWaveSlope = 5 * DegreeFactor;
    FocalLength = 200;  // mm
    for (auto _ : State) {
        SetUpScene();
        benchmark::DoNotOptimize(SunLowerRow);
    }
    State.SetLabel(HomogeneousAtmosphere ? "homogeneous" : "barometric");
}
BENCHMARK(BM_SetUpSceneDefaults)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
