// SPDX-License-Identifier: GPL-3.0-or-later
// The sun's colour and dimming through the air, from the zenith to the horizon, with the
// stand-in columns of straight lines (colour/AirMass.h): white at the zenith, orange to
// red and dimmed by magnitudes at the horizon.
#include "colour/AirMass.h"
#include "colour/Srgb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Degree = Pi / 180;
constexpr double EarthRadius = 6370e3;

struct TSeenSun {
    TRgb8 Colour;    // exposed so that its largest component is full
    double Dimming;  // magnitudes
};

TSeenSun SunAt(const TExtinctionParameters& Air, double AltitudeDegrees) {
    double T[SpectrumCount];
    PathTransmission(MakeSpectralDepths(Air),
                     StraightLineColumns(Air, (90 - AltitudeDegrees) * Degree, EarthRadius), T);
    const TXyz Sun = SunDiscXyz(T);
    return {XyzToSrgb8(MakeExposure(ExposureScaleForPeak(Sun)), Sun), DimmingMagnitudes(Sun)};
}

std::string Text(const TRgb8& C) {
    return std::to_string(C.R) + ", " + std::to_string(C.G) + ", " + std::to_string(C.B);
}

// Through the clean default air the sun at the zenith is a faintly warm white, dimmed by
// a fifth of a magnitude (Rayleigh 0.10, aerosol 0.05, ozone 0.03 at 550 nm).
TEST(SunColour, WhiteAtTheZenith) {
    const TSeenSun Sun = SunAt(TExtinctionParameters{}, 90);
    SCOPED_TRACE(Text(Sun.Colour));
    EXPECT_LT(Saturation(Sun.Colour), 0.1);
    EXPECT_GE(Sun.Colour.B, 230);
    EXPECT_NEAR(Sun.Dimming, 0.18, 0.02);
}

// At the horizon (38 air masses of air, 91 of the aerosol's 1.2 km layer, 12 of ozone)
// the sun is red-orange, fully saturated, and about 8 magnitudes fainter.
TEST(SunColour, OrangeRedAtTheHorizon) {
    const TSeenSun Sun = SunAt(TExtinctionParameters{}, 0);
    SCOPED_TRACE(Text(Sun.Colour));
    EXPECT_GT(HueDegrees(Sun.Colour), 12);
    EXPECT_LT(HueDegrees(Sun.Colour), 28);
    EXPECT_GT(Saturation(Sun.Colour), 0.99);
    EXPECT_NEAR(Sun.Dimming, 7.9, 0.1);
}

// As the sun sinks it turns from white through yellow and orange to red, steadily
// fainter; hazier air makes every step redder and fainter.
TEST(SunColour, RedderAndFainterAsItSinks) {
    TExtinctionParameters Clean, Hazy;
    Hazy.AerosolDepth500 = 0.2;
    double PreviousHue = 60, PreviousDimming = 0, PreviousSaturation = 0;
    for (const double Altitude : {30.0, 10.0, 5.0, 2.0, 1.0, 0.5, 0.0}) {
        SCOPED_TRACE("altitude " + std::to_string(Altitude));
        const TSeenSun Sun = SunAt(Clean, Altitude), InHaze = SunAt(Hazy, Altitude);
        EXPECT_LE(HueDegrees(Sun.Colour), PreviousHue + 1);
        EXPECT_GT(Sun.Dimming, PreviousDimming);
        EXPECT_GE(Saturation(Sun.Colour), PreviousSaturation);
        EXPECT_GT(InHaze.Dimming, Sun.Dimming);
        EXPECT_LE(HueDegrees(InHaze.Colour), HueDegrees(Sun.Colour) + 1);
        PreviousHue = HueDegrees(Sun.Colour);
        PreviousDimming = Sun.Dimming;
        PreviousSaturation = Saturation(Sun.Colour);
    }
    // Hazy air at the horizon: the red of sRGB's primary, some 20 magnitudes fainter.
    const TSeenSun Red = SunAt(Hazy, 0);
    SCOPED_TRACE(Text(Red.Colour));
    EXPECT_LT(HueDegrees(Red.Colour), 5);
    EXPECT_GT(Saturation(Red.Colour), 0.99);
    EXPECT_GT(Red.Dimming, 18);
}

// The fixed exposure: at 0 stops the unattenuated sun's centre just fills the scale, and
// every stop halves it. The sun at the horizon is 7.9 magnitudes (10.5 stops) fainter in
// Y, but its red channel only 8.8 stops: 9 stops more fill the scale again.
TEST(SunExposure, FixedStopsFromTheUnattenuatedSun) {
    double Unattenuated[SpectrumCount];
    std::fill(Unattenuated, Unattenuated + SpectrumCount, 1.0);
    const TXyz Centre = SunPointXyz(Unattenuated, 1);
    const TLinearRgb Full = Expose(MakeExposure(FixedExposureScale(0)), Centre);
    EXPECT_NEAR(std::max({Full.R, Full.G, Full.B}), 1, 1e-12);
    const TLinearRgb Half = Expose(MakeExposure(FixedExposureScale(1)), Centre);
    EXPECT_NEAR(std::max({Half.R, Half.G, Half.B}), 0.5, 1e-12);
    // The centre is brighter than the disc's mean by 1 / <I>, about 1.25 in the visible.
    EXPECT_NEAR(Centre.Y, 1.24, 0.02);
    const TExtinctionParameters Air;
    double T[SpectrumCount];
    PathTransmission(MakeSpectralDepths(Air), StraightLineColumns(Air, 90 * Degree, EarthRadius),
                     T);
    const TLinearRgb Low = Expose(MakeExposure(FixedExposureScale(-9)), SunPointXyz(T, 1));
    EXPECT_NEAR(std::max({Low.R, Low.G, Low.B}), 1.14, 0.02);
}

}  // namespace
