// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the error-controlled tracer of profile atmospheres beside the 1000 m polygon of
// the barometric model (TraceToSpace, the production kernel), in one run: a horizontal
// trace of each, the two taken in turn so that both see the same load of the machine, the
// picture's rows from an observer at 2 m, the columns for the colours, and the dip.
#include "geometry/Mathe.h"
#include "optics/Atmosphere.h"
#include "optics/Profile.h"
#include "optics/ProfileTrace.h"
#include "optics/RayStepping.h"
#include "optics/Refractivity.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double NanosecondsSince(Clock::time_point Start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - Start).count();
}

// The dialogue's defaults: 6370 km, 0 degrees Celsius, 1013 mbar.
constexpr Extended Radius = 6370 * 1000.0L, Kelvin = 273.15L, Pascal = 101300;

TAtmosphere Barometric() {
    TAtmosphere A;
    A.EarthRadius = Radius;
    A.Temperature = Kelvin;
    A.GroundPressure = Pascal;
    DeriveAtmosphereConstants(A);
    return A;
}

TProfileAtmosphere Profile(const char* Name) {
    TProfileAtmosphere A;
    DeriveProfileAtmosphere(*FindBuiltInProfile(Name), Radius, Kelvin, Pascal, A);
    return A;
}

TTraceRequest HorizontalRequest(const TProfileAtmosphere& A) {
    TTraceRequest Request;
    Request.Refractivity = ProfileSurfaceRefractivity(A);
    return Request;
}

// The polygon's horizontal trace from the foot point.
void BM_PolygonHorizontalTrace(benchmark::State& State) {
    const TAtmosphere A = Barometric();
    const Clock::time_point Begin = Clock::now();
    for (auto _ : State) {
        TPolar Arrival;
        benchmark::DoNotOptimize(TraceFromFootPoint(A, 0, 0, Arrival));
        benchmark::DoNotOptimize(Arrival);
    }
    State.counters["us_per_trace"] =
        NanosecondsSince(Begin) / 1000 / static_cast<double>(State.iterations());
}
BENCHMARK(BM_PolygonHorizontalTrace);

// The profile tracer's horizontal trace from the foot point: the isothermal profile (the
// same air as the polygon's), the standard atmosphere, and the standard one with columns.
void ProfileHorizontalTrace(benchmark::State& State, const char* Name, bool Columns) {
    const TProfileAtmosphere A = Profile(Name);
    TTraceRequest Request = HorizontalRequest(A);
    Request.Columns = Columns;
    TTraceResult Result;
    TraceProfileRay(A, Request, Result);
    const double Steps = Result.Steps + Result.Rejected;
    const Clock::time_point Begin = Clock::now();
    for (auto _ : State) {
        TraceProfileRay(A, Request, Result);
        benchmark::DoNotOptimize(Result);
    }
    State.counters["us_per_trace"] =
        NanosecondsSince(Begin) / 1000 / static_cast<double>(State.iterations());
    State.counters["steps_per_trace"] = Steps;
}
BENCHMARK_CAPTURE(ProfileHorizontalTrace, isotherm, "isotherm", false);
BENCHMARK_CAPTURE(ProfileHorizontalTrace, standard, "standard", false);
BENCHMARK_CAPTURE(ProfileHorizontalTrace, standard_columns, "standard", true);

// Both kernels trace the horizontal ray of the same isothermal air in turn; the ratio is the
// polygon's time over the profile tracer's (the target: at least 5), of the means and of
// the fastest of each.
void BM_PolygonOverProfileTracer(benchmark::State& State) {
    const TAtmosphere A = Barometric();
    const TProfileAtmosphere P = Profile("isotherm");
    const TTraceRequest Request = HorizontalRequest(P);
    double Polygon = 0, Tracer = 0, FastestPolygon = 1e300, FastestTracer = 1e300;
    for (auto _ : State) {
        Clock::time_point Begin = Clock::now();
        TPolar Arrival;
        benchmark::DoNotOptimize(TraceFromFootPoint(A, 0, 0, Arrival));
        benchmark::DoNotOptimize(Arrival);
        const double Old = NanosecondsSince(Begin);
        Begin = Clock::now();
        TTraceResult Result;
        TraceProfileRay(P, Request, Result);
        benchmark::DoNotOptimize(Result);
        const double New = NanosecondsSince(Begin);
        Polygon += Old;
        Tracer += New;
        FastestPolygon = std::min(FastestPolygon, Old);
        FastestTracer = std::min(FastestTracer, New);
    }
    const double Traces = static_cast<double>(State.iterations());
    State.counters["polygon_us"] = Polygon / Traces / 1000;
    State.counters["tracer_us"] = Tracer / Traces / 1000;
    State.counters["ratio"] = Polygon / Tracer;
    State.counters["ratio_fastest"] = FastestPolygon / FastestTracer;
}
BENCHMARK(BM_PolygonOverProfileTracer);

// One trace per row of a 1920 x 1080 picture (1050 rows) at f = 200 mm, from 2 m over the
// sea in the standard atmosphere, on one thread; with Columns the colours' path integrals.
void ProfileRows(benchmark::State& State, bool Columns) {
    const TProfileAtmosphere A = Profile("standard");
    TTraceRequest Request = HorizontalRequest(A);
    Request.ObserverHeight = 2;
    Request.Columns = Columns;
    constexpr int Rows = 1050;
    const Extended Half = atanl(12.0L / 200);
    const Clock::time_point Begin = Clock::now();
    for (auto _ : State) {
        for (int Row = 0; Row < Rows; ++Row) {
            Request.Elevation = Half - 2 * Half * Row / (Rows - 1);
            TTraceResult Result;
            TraceProfileRay(A, Request, Result);
            benchmark::DoNotOptimize(Result);
        }
    }
    State.counters["ms_per_picture"] =
        NanosecondsSince(Begin) / 1e6 / static_cast<double>(State.iterations());
}
BENCHMARK_CAPTURE(ProfileRows, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProfileRows, columns, true)->Unit(benchmark::kMillisecond);

// The dip of the sea horizon from 2 m and from 100 m.
void BM_FindDip(benchmark::State& State) {
    const TProfileAtmosphere A = Profile("standard");
    const Extended N0 = ProfileSurfaceRefractivity(A);
    for (auto _ : State) {
        benchmark::DoNotOptimize(FindDip(A, N0, 2));
        benchmark::DoNotOptimize(FindDip(A, N0, 100));
    }
}
BENCHMARK(BM_FindDip)->Unit(benchmark::kMicrosecond);

}  // namespace
