// SPDX-License-Identifier: GPL-3.0-or-later
// The scene at the default answers (colour, barometric unless stated, sea, glitter path,
// no direct reflection; 6370 km, 0 degrees Celsius, 1013 mbar, 2 m, 0.2 degrees, 5
// degrees, 200 mm) on a 1920 x 1080 surface: the set-up with both searches, the exact
// sun image of a sun touching the horizon on 1, 2, 8 and all threads, and the whole
// drawing with the glitter path. Times are wall-clock times.
#include "graphics/KernGraf.h"
#include "graphics/Surface.h"
#include "scene/Scene.h"
#include "tests/support/ProgramState.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int SurfaceWidth = 1920;
constexpr int SurfaceHeight = 1080;

void UseDefaultScene(bool Homogeneous, Extended SunAltitudeDegrees) {
    CreateDrawingSurface(SurfaceWidth, SurfaceHeight);
    SetTextAlign(0, 0);
    TSceneInputs Inputs = DefaultSceneInputs();
    Inputs.HomogeneousAnswer = Homogeneous ? 'j' : 'n';
    Inputs.SunAltitude = SunAltitudeDegrees * DegreeFactor;  // rad
    EnterSceneInputs(Inputs);
    SetUpScene();
}

// The pixels DrawExactSun traces: the columns from one left of the sun to the centre
// column, the rows from the upper row to the horizon row (lower limb below elevation 0)
// or to one below the lower row; the box lies inside the surface at these answers.
double ExactSunPixels() {
    const int LastRow = SunSearch.SunLowerLimb >= 0 ? SunSearch.SunLowerRow + 1 : View.HorizonRow;
    return static_cast<double>(View.CentreColumn - (View.SunLeftColumn - 1) + 1) *
           static_cast<double>(std::max(0, LastRow - SunSearch.SunUpperRow + 1));
}

// The cores this process may run on (fewer than the machine's under taskset).
int UsableCores() {
    cpu_set_t Set;
    if (sched_getaffinity(0, sizeof Set, &Set) != 0) return 1;
    return std::max(1, CPU_COUNT(&Set));
}

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point Start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
}

// Arguments: homogeneous (0/1); threads of the sun-limb walk (1, or 0: one per core).
void BM_SetUpSceneDefaults(benchmark::State& State) {
    UseDefaultScene(State.range(0) != 0, 0.2L);
    TracingThreads = static_cast<int>(State.range(1));
    const Clock::time_point Begin = Clock::now();
    for (auto _ : State) {
        SetUpScene();
        benchmark::DoNotOptimize(SunSearch.SunLowerRow);
    }
    const double Each = MillisecondsSince(Begin) / static_cast<double>(State.iterations());
    TracingThreads = 0;
    State.SetLabel(std::string(Atmosphere.HomogeneousAtmosphere ? "homogeneous" : "barometric") +
                   (State.range(1) == 1 ? ", 1 thread" : ", all threads"));
    State.counters["ms_per_setup"] = Each;
    State.counters["ns_per_row"] = Each * 1e6 / SurfaceHeight;
}
BENCHMARK(BM_SetUpSceneDefaults)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The exact image of a sun at geometric altitude -0.3 degrees; argument: threads (0: the
// program's default, one per core of the machine).
void BM_DrawExactSun(benchmark::State& State) {
    UseDefaultScene(false, -0.3L);
    TracingThreads = static_cast<int>(State.range(0));
    const Clock::time_point Begin = Clock::now();
    for (auto _ : State)
        DrawExactSun(SunSearch.SunLowerRow, SunSearch.SunUpperRow);
    const double Each = MillisecondsSince(Begin) / static_cast<double>(State.iterations());
    TracingThreads = 0;
    const double Pixels = ExactSunPixels();
    State.counters["traced_pixels"] = Pixels;
    State.counters["wall_ms"] = Each;
    State.counters["ns_per_pixel"] = Each * 1e6 / Pixels;
    State.SetLabel(State.range(0) == 0
                       ? std::to_string(std::max(1u, std::thread::hardware_concurrency())) +
                             " threads"
                       : std::to_string(State.range(0)) + " threads");
}
BENCHMARK(BM_DrawExactSun)
    ->Arg(1)
    ->Arg(2)
    ->Arg(8)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The exact image on 1 thread and on one thread per usable core in turn, so that both
// see the same load of the machine: speed-up and parallel efficiency (speed-up / threads),
// from the mean times and from the fastest run of each (the least disturbed by other
// work on the machine).
void BM_ExactSunParallelEfficiency(benchmark::State& State) {
    UseDefaultScene(false, -0.3L);
    const int Threads = UsableCores();
    double One = 0, All = 0, FastestOne = 1e300, FastestAll = 1e300;
    for (auto _ : State) {
        TracingThreads = 1;
        Clock::time_point Begin = Clock::now();
        DrawExactSun(SunSearch.SunLowerRow, SunSearch.SunUpperRow);
        const double T1 = MillisecondsSince(Begin);
        TracingThreads = Threads;
        Begin = Clock::now();
        DrawExactSun(SunSearch.SunLowerRow, SunSearch.SunUpperRow);
        const double TN = MillisecondsSince(Begin);
        One += T1;
        All += TN;
        FastestOne = std::min(FastestOne, T1);
        FastestAll = std::min(FastestAll, TN);
    }
    TracingThreads = 0;
    const double Runs = static_cast<double>(State.iterations());
    State.counters["threads"] = Threads;
    State.counters["one_thread_ms"] = One / Runs;
    State.counters["all_threads_ms"] = All / Runs;
    State.counters["efficiency"] = One / All / Threads;
    State.counters["fastest_one_ms"] = FastestOne;
    State.counters["fastest_all_ms"] = FastestAll;
    State.counters["efficiency_fastest"] = FastestOne / FastestAll / Threads;
}
BENCHMARK(BM_ExactSunParallelEfficiency)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole picture of the default scene (the sun above the horizon, so no exact image):
// background, glitter path, sun disc and annotations; ns per pixel of the surface.
void BM_DrawSceneWithGlitterPath(benchmark::State& State) {
    UseDefaultScene(false, 0.2L);
    const Clock::time_point Begin = Clock::now();
    for (auto _ : State) {
        SceneRun.SceneDrawn = false;
        SceneRun.ExactShapeDrawn = false;
        DrawScene();
    }
    const double Each = MillisecondsSince(Begin) / static_cast<double>(State.iterations());
    State.counters["ms_per_picture"] = Each;
    State.counters["ns_per_pixel"] =
        Each * 1e6 / (static_cast<double>(SurfaceWidth) * SurfaceHeight);
}
BENCHMARK(BM_DrawSceneWithGlitterPath)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
