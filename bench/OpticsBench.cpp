// Cost of the ray stepping at the default entries (6370 km, 0 degrees Celsius,
// 1013 mbar, barometric): one step, and one horizontal trace from the foot point.
#include "geometry/Mathe.h"
#include "scene/Atmosphere.h"
#include "scene/RayStepping.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void UseDefaultAtmosphere() {
    EarthRadius = 6370 * 1000.0L;
    Temperature = 0 + 273.15L;
    GroundPressure = 1013 * 100.0L;
    HomogeneousAtmosphere = false;
    DeriveAtmosphereConstants();
}

// From the foot point along the horizontal plane.
TRay HorizontalRay() {
    TVector Direction, Foot;
    SetVector(Direction, 1, 0, 0);
    SetVector(Foot, 0, 0, EarthRadius);
    TRay Ray;
    MakeRay(Foot, Direction, Ray);
    return Ray;
}

// Wall-clock time of the timed loop, so that the counters read in plain ns.
using Clock = std::chrono::steady_clock;

double NanosecondsSince(Clock::time_point Start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - Start).count();
}

void BM_StepBarometric(benchmark::State& State) {
    UseDefaultAtmosphere();
    const TRay Start = HorizontalRay();
    TRay Next;
    Extended Height = 0;
    const Clock::time_point Begin = Clock::now();
    for (auto _ : State) {
        StepBarometric(Start, Next, Height);
        benchmark::DoNotOptimize(Next);
        benchmark::DoNotOptimize(Height);
    }
    const double Elapsed = NanosecondsSince(Begin);
    State.counters["ns_per_step"] = Elapsed / static_cast<double>(State.iterations());
}
BENCHMARK(BM_StepBarometric);

void BM_HorizontalTrace(benchmark::State& State) {
    UseDefaultAtmosphere();
    const TRay Start = HorizontalRay();
    // The steps of one trace, counted as TraceToSpace makes them.
    long Steps = 0;
    {
        TRay Ray = Start;
        Extended Height = 0;
        do {
            StepBarometric(Ray, Ray, Height);
            ++Steps;
        } while (!(Height > AtmosphereTop) && Ray.Valid);
    }
    const Clock::time_point Begin = Clock::now();
    for (auto _ : State) {
        TRay Ray = Start;
        Extended Height = 0;
        TraceToSpace(Ray, Height);
        benchmark::DoNotOptimize(Ray);
        benchmark::DoNotOptimize(Height);
    }
    const double Elapsed = NanosecondsSince(Begin);
    const double Traces = static_cast<double>(State.iterations());
    State.counters["steps_per_trace"] = static_cast<double>(Steps);
    State.counters["ns_per_trace"] = Elapsed / Traces;
    State.counters["ns_per_step"] = Elapsed / (Traces * static_cast<double>(Steps));
}
BENCHMARK(BM_HorizontalTrace);

}  // namespace
