// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the ray stepping at the default entries (6370 km, 0 degrees Celsius,
// 1013 mbar, barometric): one step, and one horizontal trace from the foot point, each
// with the production kernel and with the straightforward reference kernel (every
// operation a call of the vector and refraction routines), side by side in one run.
#include "geometry/Mathe.h"
#include "optics/Atmosphere.h"
#include "optics/RayStepping.h"
#include "tests/support/ReferenceKernel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

// The atmosphere traced through, set by UseDefaultAtmosphere.
TAtmosphere Air;

void UseDefaultAtmosphere() {
    Air.EarthRadius = 6370 * 1000.0L;
    Air.Temperature = 0 + 273.15L;
    Air.GroundPressure = 1013 * 100.0L;
    Air.HomogeneousAtmosphere = false;
    DeriveAtmosphereConstants(Air);
}

// From the foot point along the horizontal plane.
TRay HorizontalRay() {
    TVector Direction, Foot;
    SetVector(Direction, 1, 0, 0);
    SetVector(Foot, 0, 0, Air.EarthRadius);
    TRay Ray;
    MakeRay(Foot, Direction, Ray);
    return Ray;
}

// The steps of the horizontal trace, counted one by one as TraceToSpace makes them.
long StepsOfHorizontalTrace() {
    TRay Ray = HorizontalRay();
    Extended Height = 0;
    long Steps = 0;
    do {
        reference_kernel::StepBarometric(Air, Ray, Ray, Height);
        ++Steps;
    } while (!(Height > Air.AtmosphereTop) && Ray.Valid);
    return Steps;
}

// Wall-clock time, so that the counters read in plain ns.
using Clock = std::chrono::steady_clock;

double NanosecondsSince(Clock::time_point Start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - Start).count();
}

struct TProductionKernel {
    static void Step(const TRay& Ray, TRay& NewRay, Extended& Height) {
        StepBarometric(Air, Ray, NewRay, Height);
    }
    static void Trace(TRay& Ray, Extended& Height) { TraceToSpace(Air, Ray, Height); }
};

struct TReferenceKernel {
    static void Step(const TRay& Ray, TRay& NewRay, Extended& Height) {
        reference_kernel::StepBarometric(Air, Ray, NewRay, Height);
    }
    static void Trace(TRay& Ray, Extended& Height) {
        reference_kernel::TraceToSpace(Air, Ray, Height);
    }
};

// One barometric step from the foot point, both refractive indices computed.
template <typename Kernel>
void BM_StepBarometric(benchmark::State& State) {
    UseDefaultAtmosphere();
    const TRay Start = HorizontalRay();
    TRay Next;
    Extended Height = 0;
    const Clock::time_point Begin = Clock::now();
    for (auto _ : State) {
        Kernel::Step(Start, Next, Height);
        benchmark::DoNotOptimize(Next);
        benchmark::DoNotOptimize(Height);
    }
    const double Elapsed = NanosecondsSince(Begin);
    State.counters["ns_per_step"] = Elapsed / static_cast<double>(State.iterations());
}
BENCHMARK(BM_StepBarometric<TReferenceKernel>)->Name("BM_StepBarometric/reference");
BENCHMARK(BM_StepBarometric<TProductionKernel>)->Name("BM_StepBarometric/production");

// A whole horizontal trace; the time per step of it.
template <typename Kernel>
void BM_HorizontalTrace(benchmark::State& State) {
    UseDefaultAtmosphere();
    const TRay Start = HorizontalRay();
    const long Steps = StepsOfHorizontalTrace();
    const Clock::time_point Begin = Clock::now();
    for (auto _ : State) {
        TRay Ray = Start;
        Extended Height = 0;
        Kernel::Trace(Ray, Height);
        benchmark::DoNotOptimize(Ray);
        benchmark::DoNotOptimize(Height);
    }
    const double Elapsed = NanosecondsSince(Begin);
    const double Traces = static_cast<double>(State.iterations());
    State.counters["steps_per_trace"] = static_cast<double>(Steps);
    State.counters["ns_per_trace"] = Elapsed / Traces;
    State.counters["ns_per_step"] = Elapsed / (Traces * static_cast<double>(Steps));
}
BENCHMARK(BM_HorizontalTrace<TReferenceKernel>)->Name("BM_HorizontalTrace/reference");
BENCHMARK(BM_HorizontalTrace<TProductionKernel>)->Name("BM_HorizontalTrace/production");

// Both kernels trace the horizontal ray in turn, so that both see the same load of the
// machine; the ratio is production time over reference time (the target: at most 0.62).
// Each iteration is one trace of each; the fastest of them counts besides the mean.
void BM_ProductionOverReference(benchmark::State& State) {
    UseDefaultAtmosphere();
    const TRay Start = HorizontalRay();
    const double Steps = static_cast<double>(StepsOfHorizontalTrace());
    double Reference = 0, Production = 0;
    double FastestReference = 1e300, FastestProduction = 1e300;
    for (auto _ : State) {
        TRay Ray = Start;
        Extended Height = 0;
        Clock::time_point Begin = Clock::now();
        reference_kernel::TraceToSpace(Air, Ray, Height);
        benchmark::DoNotOptimize(Ray);
        const double R = NanosecondsSince(Begin);

        Ray = Start;
        Begin = Clock::now();
        TraceToSpace(Air, Ray, Height);
        benchmark::DoNotOptimize(Ray);
        const double P = NanosecondsSince(Begin);

        Reference += R;
        Production += P;
        FastestReference = std::min(FastestReference, R);
        FastestProduction = std::min(FastestProduction, P);
    }
    const double Traces = static_cast<double>(State.iterations());
    State.counters["reference_ns_per_step"] = Reference / (Traces * Steps);
    State.counters["production_ns_per_step"] = Production / (Traces * Steps);
    State.counters["ratio"] = Production / Reference;
    State.counters["ratio_fastest"] = FastestProduction / FastestReference;
}
BENCHMARK(BM_ProductionOverReference);

}  // namespace
