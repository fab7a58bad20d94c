// SPDX-License-Identifier: GPL-3.0-or-later
// Every start ends: whole scenes set up and drawn headless on a small surface for
// parameter sets drawn over wide ranges of the values the dialogue accepts (both
// atmosphere models, sea and land, every answer), then the exact image and the
// geometric position by their keys. Each start must end in time, keep every result
// that becomes a pixel coordinate a number, and leave the surface as it was made.
//
// Settings (environment): SUNSET_SWEEP_COUNT parameter sets (default 200),
// SUNSET_SWEEP_SEED (default 20261222), SUNSET_SWEEP_FIRST the first set's number
// (to repeat one set: SUNSET_SWEEP_FIRST=n SUNSET_SWEEP_COUNT=1), SUNSET_SWEEP_LIMIT
// seconds one start may take before the run is stopped with its set printed
// (default 300).
#include "graphics/KernGraf.h"
#include "graphics/Surface.h"
#include "scene/Scene.h"
#include "shell/FensterGraf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int SurfaceWidth = 160, SurfaceHeight = 120;  // px
constexpr int KeyExactSun = 'g', KeyGeomPosition = 'p';

long long Setting(const char* Name, long long Default) {
    const char* Text = std::getenv(Name);
    return Text != nullptr && *Text != '\0' ? std::atoll(Text) : Default;
}

// The inputs of one start, as typed in the dialogue (km, degrees Celsius, mbar, m,
// degrees, degrees, mm) and the answers.
struct TStartCase {
    long double EarthRadiusKm, TemperatureCelsius, PressureMbar, HeightM, SunAltitudeDeg,
        WaveSlopeDeg, FocalLengthMm;
    bool Colour, Homogeneous, Sea, DirectReflex, GlitterPath;
};

std::string Describe(const TStartCase& C) {
    char Text[512];
    std::snprintf(Text, sizeof Text,
                  "radius %.21Lg km, temperature %.21Lg C, pressure %.21Lg mbar, height %.21Lg m, "
                  "sun %.21Lg deg, slope %.21Lg deg, focal length %.21Lg mm; colour %d, "
                  "homogeneous %d, sea %d, reflex %d, glitter %d",
                  C.EarthRadiusKm, C.TemperatureCelsius, C.PressureMbar, C.HeightM,
                  C.SunAltitudeDeg, C.WaveSlopeDeg, C.FocalLengthMm, C.Colour, C.Homogeneous, C.Sea,
                  C.DirectReflex, C.GlitterPath);
    return Text;
}

// Uniform in [0, 1) from 53 random bits.
long double Uniform(std::mt19937_64& Random) {
    return (Random() >> 11) * 0x1p-53L;
}
long double Between(std::mt19937_64& Random, long double Low, long double High) {
    return Low + (High - Low) * Uniform(Random);
}
// Evenly spread in the logarithm.
long double LogBetween(std::mt19937_64& Random, long double Low, long double High) {
    return Low * std::pow(High / Low, Uniform(Random));
}
// One of the range's ends or its usual value now and then, else Draw.
template <typename TDraw>
long double WithEdges(std::mt19937_64& Random, std::vector<long double> Edges, TDraw Draw) {
    if (Random() % 8 == 0) return Edges[Random() % Edges.size()];
    return Draw();
}

// Earth radius 1 km to 10^6 km, temperature -270 to 10^4 degrees Celsius, pressure
// 10^-3 to 10^6 mbar, observer height -10 to 10^5 m, sun altitude -90 to 90 degrees
// (often near the horizon), wave slope 0 to 90 degrees, focal length 10^-3 to 10^5 mm.
TStartCase DrawCase(std::uint64_t Seed) {
    std::mt19937_64 Random(Seed);
    auto Coin = [&] { return (Random() & 1) != 0; };
    TStartCase C{};
    C.EarthRadiusKm =
        WithEdges(Random, {1, 6370, 1e6L}, [&] { return LogBetween(Random, 1, 1e6L); });
    C.TemperatureCelsius = WithEdges(Random, {-270, 0, 1e4L}, [&] {
        return Coin() ? Between(Random, -270, 1e4L)
                      : LogBetween(Random, 3.15L, 1e4L + ZeroCelsius) - ZeroCelsius;
    });
    C.PressureMbar =
        WithEdges(Random, {1e-3L, 1013, 1e6L}, [&] { return LogBetween(Random, 1e-3L, 1e6L); });
    C.HeightM = WithEdges(Random, {-10, 0, 2, 1e5L}, [&] {
        return Coin() ? Between(Random, -10, 10) : LogBetween(Random, 1e-3L, 1e5L);
    });
    C.SunAltitudeDeg = WithEdges(Random, {-90, 0, 90}, [&] {
        return Coin() ? Between(Random, -90, 90) : Between(Random, -2, 2);
    });
    C.WaveSlopeDeg = WithEdges(Random, {0, 5, 90}, [&] {
        return Coin() ? Between(Random, 0, 90) : LogBetween(Random, 1e-3L, 90);
    });
    C.FocalLengthMm =
        WithEdges(Random, {1e-3L, 200, 1e5L}, [&] { return LogBetween(Random, 1e-3L, 1e5L); });
    C.Colour = Coin();
    C.Homogeneous = Coin();
    C.Sea = Coin();
    C.DirectReflex = C.Sea && Coin();
    C.GlitterPath = C.Sea && Coin();
    return C;
}

// The scene state as SceneStart leaves it before SetUpScene, with the inputs converted
// as the dialogue converts them.
void EnterCase(const TStartCase& C) {
    auto Answer = [](bool Yes) { return Yes ? 'j' : 'n'; };
    auto Text = [](long double V) {
        char Buffer[64];
        std::snprintf(Buffer, sizeof Buffer, "%.6Lg", V);
        return std::string(Buffer);
    };
    TSceneInputs Inputs;
    Inputs.ColourAnswer = Answer(C.Colour);
    Inputs.HomogeneousAnswer = Answer(C.Homogeneous);
    Inputs.SeaAnswer = Answer(C.Sea);
    Inputs.DirectReflexAnswer = Answer(C.DirectReflex);
    Inputs.GlitterPathAnswer = Answer(C.GlitterPath);
    Inputs.EarthRadiusText = Text(C.EarthRadiusKm);
    Inputs.TemperatureText = Text(C.TemperatureCelsius);
    Inputs.GroundPressureText = Text(C.PressureMbar);
    Inputs.ObserverHeightText = Text(C.HeightM);
    Inputs.SunAltitudeText = Text(C.SunAltitudeDeg);
    Inputs.MaxWaveSlopeText = Text(C.WaveSlopeDeg);
    Inputs.FocalLengthText = Text(C.FocalLengthMm);
    Inputs.EarthRadius = C.EarthRadiusKm * 1000;
    Inputs.Temperature = C.TemperatureCelsius + ZeroCelsius;
    Inputs.GroundPressure = C.PressureMbar * 100;
    Inputs.ObserverHeight = C.HeightM;
    Inputs.SunAltitude = C.SunAltitudeDeg * DegreeFactor;
    Inputs.MaxWaveSlope = C.WaveSlopeDeg * DegreeFactor;
    Inputs.FocalLength = C.FocalLengthMm;
    // The flags of ModesOf are those of the case: reflex and glitter path only at sea,
    // the slope 0 without the glitter path.
    ApplySceneInputs(Inputs);
}

// Stops the whole run, with the set it was working on, when one start takes longer
// than the limit: a start that does not end would otherwise hang the test.
class TWatchdog {
public:
    explicit TWatchdog(long long LimitSeconds) : Limit(LimitSeconds), Thread([this] { Watch(); }) {}
    ~TWatchdog() {
        {
            std::lock_guard<std::mutex> Lock(Mutex);
            Finished = true;
        }
        Wake.notify_all();
        Thread.join();
    }
    void Begin(const std::string& What) {
        std::lock_guard<std::mutex> Lock(Mutex);
        Current = What;
        ++Generation;
        Wake.notify_all();
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> Lock(Mutex);
        while (!Finished) {
            const unsigned long long Seen = Generation;
            if (!Wake.wait_for(Lock, std::chrono::seconds(Limit),
                               [&] { return Finished || Generation != Seen; }) &&
                !Current.empty()) {
                std::fprintf(stderr, "A start did not end within %lld s: %s\n", Limit,
                             Current.c_str());
                std::fflush(stderr);
                std::abort();
            }
        }
    }
    long long Limit;
    std::mutex Mutex;
    std::condition_variable Wake;
    std::string Current;
    unsigned long long Generation = 0;
    bool Finished = false;
    std::thread Thread;
};

class EveryStartEndsTest : public testing::Test {
protected:
    void SetUp() override {
        SavedReportError = ReportError;
        ReportError = [](const std::string&) {};
        KeyBuffer.clear();
        StartRoutine = NoRoutine;
    }
    void TearDown() override {
        ReportError = SavedReportError;
        KeyBuffer.clear();
        StartDone = false;
        SceneRun.Aborted = false;
    }
    std::function<void(const std::string&)> SavedReportError;
};

bool IsNumber(long double V) {
    return !std::isnan(V);
}

TEST_F(EveryStartEndsTest, WideParameterSweep) {
    const long long Count = Setting("SUNSET_SWEEP_COUNT", 200);
    const std::uint64_t Seed = std::uint64_t(Setting("SUNSET_SWEEP_SEED", 20261222));
    const long long First = Setting("SUNSET_SWEEP_FIRST", 0);
    TWatchdog Watchdog(Setting("SUNSET_SWEEP_LIMIT", 300));

    struct TSlow {
        double Seconds;
        long long Number;
    };
    std::vector<TSlow> Slowest;
    int Visible = 0, Exact = 0;
    long long Tried = 0;
    for (long long Number = First; Number < First + Count; ++Number, ++Tried) {
        const TStartCase C = DrawCase(Seed * 1000003u + std::uint64_t(Number));
        const std::string Where = "set " + std::to_string(Number) + " of seed " +
                                  std::to_string(Seed) +
                                  " (repeat with SUNSET_SWEEP_SEED=" + std::to_string(Seed) +
                                  " SUNSET_SWEEP_FIRST=" + std::to_string(Number) +
                                  " SUNSET_SWEEP_COUNT=1): " + Describe(C);
        SCOPED_TRACE(Where);
        Watchdog.Begin(Where);
        const auto Began = std::chrono::steady_clock::now();

        EnterCase(C);
        CreateDrawingSurface(SurfaceWidth, SurfaceHeight);
        SetTextAlign(0, 0);
        try {
            SetUpScene();
        } catch (const ProgramError& Error) {
            ADD_FAILURE() << "the set-up refused accepted values: " << Error.what();
            continue;
        }
        EXPECT_TRUE(IsNumber(SunSearch.TotalReflectionAngle));
        if (SunSearch.SunVisible) {
            ++Visible;
            EXPECT_TRUE(IsNumber(SunSearch.SunUpperLimb) && IsNumber(SunSearch.SunLowerLimb) &&
                        IsNumber(SunSearch.ApparentSunAltitude) && IsNumber(SunSearch.Flattening))
                << SunSearch.SunUpperLimb << " " << SunSearch.SunLowerLimb << " "
                << SunSearch.ApparentSunAltitude << " " << SunSearch.Flattening;
            EXPECT_LE(SunSearch.SunLowerLimb, SunSearch.SunUpperLimb);
        }

        // The picture, then the exact image and the geometric position by their keys,
        // as the step routine takes them after a completed start.
        StartDone = true;
        SceneRun.Aborted = false;
        try {
            SceneStep();
            EXPECT_TRUE(SceneRun.SceneDrawn);
            // The exact image by its key, unless the picture has just drawn the same.
            KeyBuffer = std::string{char(KeyGeomPosition), char(KeyGeomPosition)};
            if (SceneRun.ExactShapeDrawn)
                ++Exact;
            else
                KeyBuffer.insert(KeyBuffer.begin(), char(KeyExactSun));
            while (!KeyBuffer.empty())
                SceneStep();
        } catch (const ProgramError& Error) {
            ADD_FAILURE() << "the picture ended with an error: " << Error.what();
        }
        EXPECT_EQ(DrawingSurface.Image.width(), SurfaceWidth);
        EXPECT_EQ(DrawingSurface.Image.height(), SurfaceHeight);

        const double Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Began).count();
        Slowest.push_back({Seconds, Number});
        std::sort(Slowest.begin(), Slowest.end(),
                  [](const TSlow& A, const TSlow& B) { return A.Seconds > B.Seconds; });
        if (Slowest.size() > 3) Slowest.pop_back();
        if (HasFailure()) break;
    }
    Watchdog.Begin("");
    std::printf(
        "%lld parameter sets from seed %llu: the sun seen in %d, %d exact images "
        "drawn with the picture\n",
        Count, static_cast<unsigned long long>(Seed), Visible, Exact);
    for (const TSlow& Slow : Slowest)
        std::printf("  slow: set %lld took %.2f s: %s\n", Slow.Number, Slow.Seconds,
                    Describe(DrawCase(Seed * 1000003u + std::uint64_t(Slow.Number))).c_str());
}

}  // namespace
