// SPDX-License-Identifier: GPL-3.0-or-later
// The production ray stepping against the straightforward one (every operation a call
// of the vector and refraction routines): the same bits in every field of the traced
// ray and in the height, for fans of rays around the horizon in both atmosphere
// models, for single steps, and for the degenerate rays that the guards end.
#include "optics/Atmosphere.h"
#include "optics/OpticsTestSupport.h"
#include "optics/RayStepping.h"
#include "support/ReferenceKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The atmosphere traced through, set by Use.
TAtmosphere Air;

const Extended NotANumber = std::numeric_limits<Extended>::quiet_NaN();
const Extended Infinity = std::numeric_limits<Extended>::infinity();
// pi / 180, rad per degree.
const Extended Degree = 0.017453292519943295769L;

// The 80 bits of the x87 format (64-bit mantissa, sign and 15-bit exponent); the six
// padding bytes of the 16-byte long double are not part of the value.
bool SameBits(Extended A, Extended B) {
    return std::memcmp(&A, &B, 10) == 0;
}

std::string Bits(Extended V) {
    unsigned char Bytes[10];
    std::memcpy(Bytes, &V, 10);
    std::string Text;
    static const char Hex[] = "0123456789abcdef";
    for (int i = 9; i >= 0; --i) {
        Text += Hex[Bytes[i] >> 4];
        Text += Hex[Bytes[i] & 15];
    }
    return Text;
}

void ExpectSameBits(Extended Expected, Extended Actual, const char* What) {
    EXPECT_TRUE(SameBits(Expected, Actual))
        << What << ": reference " << Bits(Expected) << " production " << Bits(Actual);
}

void ExpectIdentical(const TRay& Expected, Extended ExpectedHeight, const TRay& Actual,
                     Extended ActualHeight) {
    ExpectSameBits(Expected.Origin.Length, Actual.Origin.Length, "Origin.Length");
    ExpectSameBits(Expected.Origin.X, Actual.Origin.X, "Origin.X");
    ExpectSameBits(Expected.Origin.Y, Actual.Origin.Y, "Origin.Y");
    ExpectSameBits(Expected.Origin.Z, Actual.Origin.Z, "Origin.Z");
    ExpectSameBits(Expected.Direction.Length, Actual.Direction.Length, "Direction.Length");
    ExpectSameBits(Expected.Direction.X, Actual.Direction.X, "Direction.X");
    ExpectSameBits(Expected.Direction.Y, Actual.Direction.Y, "Direction.Y");
    ExpectSameBits(Expected.Direction.Z, Actual.Direction.Z, "Direction.Z");
    ExpectSameBits(ExpectedHeight, ActualHeight, "Height");
    EXPECT_EQ(Expected.Valid, Actual.Valid);
}

// Entered atmospheres: km, degrees Celsius, mbar.
struct TAtmosphereCase {
    const char* Name;
    Extended EarthRadiusKm, Celsius, Millibar;
    bool Homogeneous;
    bool ReflectsSomeRays;  // some rays of the fan end in total reflection
};

const TAtmosphereCase Atmospheres[] = {
    {"default barometric", 6370, 0, 1013, false, false},
    {"default homogeneous", 6370, 0, 1013, true, false},
    {"warm, low pressure", 6370, 30, 950, false, false},
    // Dense enough for a band of total reflection above the horizon.
    {"five times the pressure", 6370, 0, 5065, false, true},
    {"small earth, homogeneous", 1000, -20, 1013, true, false},
};

void Use(const TAtmosphereCase& A) {
    Air.EarthRadius = A.EarthRadiusKm * 1000;
    Air.Temperature = A.Celsius + 273.15L;
    Air.GroundPressure = A.Millibar * 100;
    Air.HomogeneousAtmosphere = A.Homogeneous;
    DeriveAtmosphereConstants(Air);
}

// From the foot point, as the searches and the exact image build their rays (rad).
TRay FootRay(Extended Elevation, Extended Azimuth) {
    TRay Ray;
    FootPointRay(Air, Azimuth, Elevation, Ray);
    return Ray;
}

void ExpectSameTrace(const TRay& Start) {
    TRay Expected = Start, Actual = Start;
    Extended ExpectedHeight = 0, ActualHeight = 0;
    reference_kernel::TraceToSpace(Air, Expected, ExpectedHeight);
    TraceToSpace(Air, Actual, ActualHeight);
    ExpectIdentical(Expected, ExpectedHeight, Actual, ActualHeight);
}

}  // namespace

// Elevations -1 deg ... 3 deg in steps of 0.02 deg, azimuths -0.3, 0 and 0.3 deg: rays
// into the ground, grazing, and rising, totally reflected or leaving.
TEST(LeanKernel, TracesOfRayFansAreBitIdentical) {
    for (const TAtmosphereCase& A : Atmospheres) {
        SCOPED_TRACE(A.Name);
        Use(A);
        int Valid = 0, Invalid = 0;
        for (int i = -50; i <= 150; ++i) {
            for (Extended AzimuthDegrees : {-0.3L, 0.0L, 0.3L}) {
                const Extended Elevation = i * 0.02L * Degree;
                SCOPED_TRACE(testing::Message() << "elevation " << i * 0.02 << " deg, azimuth "
                                                << static_cast<double>(AzimuthDegrees) << " deg");
                const TRay Start = FootRay(Elevation, AzimuthDegrees * Degree);
                ExpectSameTrace(Start);
                TRay Ray = Start;
                Extended Height;
                TraceToSpace(Air, Ray, Height);
                (Ray.Valid ? Valid : Invalid) += 1;
            }
        }
        EXPECT_GT(Valid, 0);
        if (A.ReflectsSomeRays) {
            EXPECT_GT(Invalid, 0) << "no total reflection met";
        }
    }
}

// Every single step along traces, with NewRay a separate record and in place.
TEST(LeanKernel, SingleStepsAreBitIdentical) {
    for (const TAtmosphereCase& A : Atmospheres) {
        SCOPED_TRACE(A.Name);
        Use(A);
        for (Extended ElevationDegrees : {-0.5L, 0.0L, 0.4L, 2.0L, 90.0L}) {
            TRay Ray = FootRay(ElevationDegrees * Degree, 0.1L * Degree);
            for (int Step = 0; Step < 2000; ++Step) {
                TRay Expected, Actual, InPlace = Ray;
                Extended ExpectedHeight, ActualHeight, InPlaceHeight;
                if (A.Homogeneous) {
                    reference_kernel::StepHomogeneous(Air, Ray, Expected, ExpectedHeight);
                    StepHomogeneous(Air, Ray, Actual, ActualHeight);
                    StepHomogeneous(Air, InPlace, InPlace, InPlaceHeight);
                } else {
                    reference_kernel::StepBarometric(Air, Ray, Expected, ExpectedHeight);
                    StepBarometric(Air, Ray, Actual, ActualHeight);
                    StepBarometric(Air, InPlace, InPlace, InPlaceHeight);
                }
                ExpectIdentical(Expected, ExpectedHeight, Actual, ActualHeight);
                ExpectIdentical(Expected, ExpectedHeight, InPlace, InPlaceHeight);
                if (testing::Test::HasFailure()) return;
                Ray = Expected;
                if (ExpectedHeight > Air.AtmosphereTop || !Ray.Valid) break;
            }
        }
    }
}

// The rays that the guards end (a lost origin, no direction, a stale Length, a step
// lost in rounding, an unreachable top, a given invalid flag) end alike.
TEST(LeanKernel, DegenerateTracesEndAlike) {
    for (bool Homogeneous : {false, true}) {
        SCOPED_TRACE(Homogeneous ? "homogeneous" : "barometric");
        Use({"", 6370, 0, 1013, Homogeneous, false});
        const TRay Good = FootRay(0.1L, 0);
        TRay Lost = Good;
        Lost.Origin.X = NotANumber;
        TRay NoDirection = Good;
        NoDirection.Direction = VectorOf(0, 0, 0, 0);
        TRay StaleLength = Good;
        StaleLength.Direction = VectorOf(1, 0, 0, 0);
        TRay ZeroLength = Good;
        ZeroLength.Direction = VectorOf(0, 0.6L, 0, 0.8L);
        TRay Undirected = Good;
        Undirected.Direction = VectorOf(1, NotANumber, 0, 0);
        TRay Unnormalised = Good;
        Unnormalised.Direction = VectorOf(5, 3, 0, 4);
        TRay GivenInvalid = Good;
        GivenInvalid.Valid = false;
        TRay Down = FootRay(-HalfPi, 0);
        TRay Along = FootRay(0, 0);
        for (const TRay& Ray : {Lost, NoDirection, StaleLength, ZeroLength, Undirected,
                                Unnormalised, GivenInvalid, Down, Along})
            ExpectSameTrace(Ray);

        // A step of 1000 m (or 100 m) straight up lost in the rounding of a huge earth.
        Air.EarthRadius = 1e24L;
        TRay Vertical = FootRay(HalfPi, 0);
        SetVector(Vertical.Direction, 0, 0, 1);
        ExpectSameTrace(Vertical);
        Air.EarthRadius = 6370000;
        // A top that the homogeneous search cannot reach, and one that is not a number.
        if (!Homogeneous) continue;
        Air.AtmosphereTop = Infinity;
        ExpectSameTrace(FootRay(HalfPi, 0));
        ExpectSameTrace(FootRay(0.01L, 0));
        Air.AtmosphereTop = NotANumber;
        ExpectSameTrace(FootRay(0.01L, 0));
    }
}
