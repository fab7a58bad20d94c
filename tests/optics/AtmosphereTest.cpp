// SPDX-License-Identifier: GPL-3.0-or-later
// The atmosphere model: the derived constants, pressure and refractive index at the
// stated values, and the refusal of temperatures and pressures that are not positive.
#include "optics/Atmosphere.h"
#include "optics/OpticsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The atmosphere traced through, set by Use.
TAtmosphere Air;

// Default entries: 0 degrees Celsius, 1013 mbar.
class Atmosphere : public testing::Test {
protected:
    void SetUp() override { Use(false, 0, 1013); }

    static void Use(bool Homogeneous, Extended Celsius, Extended Millibar) {
        Air.EarthRadius = 6370 * 1000.0L;
        Air.Temperature = Celsius + 273.15L;
        Air.GroundPressure = Millibar * 100;
        Air.HomogeneousAtmosphere = Homogeneous;
        DeriveAtmosphereConstants(Air);
    }
};

TEST_F(Atmosphere, BarometricConstantsAtDefaults) {
    EXPECT_EQ(100000, Air.AtmosphereTop);
    EXPECT_EQ((8.307230459454512173L * 273.15L) / 101300, Air.MolarVolume);
    EXPECT_EQ(0.282528L / (101300 * Air.MolarVolume), Air.PressureDecay);
    // Mathematically M g / (R' T), 1/m: a scale height of about 8.03 km.
    const Extended Stated = 0.282528L / (8.307230459454512173L * 273.15L);
    EXPECT_LE(fabsl(Air.PressureDecay - Stated),
              4 * std::numeric_limits<Extended>::epsilon() * Stated);
    EXPECT_NEAR(8031.4, static_cast<double>(1 / Air.PressureDecay), 0.1);
}

// The height of the homogeneous atmosphere uses R = 8.314, not the molar volume's constant.
TEST_F(Atmosphere, HomogeneousTopUsesItsOwnGasConstant) {
    Use(true, 0, 1013);
    EXPECT_EQ((8.314L * 273.15L) / 0.282528L, Air.AtmosphereTop);
    EXPECT_NE((8.307230459454512173L * 273.15L) / 0.282528L, Air.AtmosphereTop);
    EXPECT_NEAR(8038.03, static_cast<double>(Air.AtmosphereTop), 0.01);
    EXPECT_EQ(0.282528L / (101300 * ((8.307230459454512173L * 273.15L) / 101300)),
              Air.PressureDecay);
    // A warmer day lifts the top.
    Use(true, 30, 1013);
    EXPECT_EQ((8.314L * (30 + 273.15L)) / 0.282528L, Air.AtmosphereTop);
}

TEST_F(Atmosphere, PressureFallsExponentially) {
    EXPECT_EQ(Air.GroundPressure, PressureAt(Air, 0));
    const Extended Heights[] = {-5000, -1, 1, 1000, 8000, 100000};
    for (Extended h : Heights)
        EXPECT_EQ(RunTimeExp(h * (-Air.PressureDecay)) * Air.GroundPressure, PressureAt(Air, h))
            << static_cast<double>(h);
    EXPECT_GT(PressureAt(Air, -1000), Air.GroundPressure);
    // One scale height down to 1/e.
    EXPECT_LE(fabsl(PressureAt(Air, 1 / Air.PressureDecay) / Air.GroundPressure - RunTimeExp(-1)),
              1e-18L);
}

// Far below the ground the pressure leaves the range of double but not of extended.
TEST_F(Atmosphere, DeepPressuresStayInExtendedRange) {
    const Extended Deep = PressureAt(Air, -6000000);
    EXPECT_TRUE(std::isfinite(Deep));
    EXPECT_GT(Deep, static_cast<Extended>(std::numeric_limits<double>::max()));
    EXPECT_TRUE(std::isfinite(RefractiveIndexAt(Air, -6000000)));
}

TEST_F(Atmosphere, RefractiveIndexAtTheGround) {
    EXPECT_EQ(((101300 * 0.01L) * (77.6L / 273.15L)) * 1e-6L + 1, RefractiveIndexAt(Air, 0));
    const Extended Stated = 1 + 77.6e-6L * 1013 / 273.15L;
    EXPECT_LE(fabsl(RefractiveIndexAt(Air, 0) - Stated), 1e-18L);
    EXPECT_NEAR(1.000287786, static_cast<double>(RefractiveIndexAt(Air, 0)), 1e-9);

    Use(false, 15, 1013);
    EXPECT_EQ(((101300 * 0.01L) * (77.6L / (15 + 273.15L))) * 1e-6L + 1, RefractiveIndexAt(Air, 0));
    EXPECT_LE(fabsl(RefractiveIndexAt(Air, 0) - (1 + 77.6e-6L * 1013 / (15 + 273.15L))), 1e-18L);
}

TEST_F(Atmosphere, BarometricIndexAtTheTop) {
    const Extended Top = RefractiveIndexAt(Air, 100000);
    const Extended Ground = RefractiveIndexAt(Air, 0);
    EXPECT_GT(Top, 1);
    EXPECT_LT(Top, Ground);
    // Almost the whole refractivity is gone: exp(-100 km / 8.03 km) of it is left.
    EXPECT_LT((Top - 1) / (Ground - 1), 1e-5L);
    EXPECT_EQ(((PressureAt(Air, 100000) * 0.01L) * (77.6L / Air.Temperature)) * 1e-6L + 1, Top);
}

TEST_F(Atmosphere, HomogeneousIndexIsTheSameEverywhere) {
    Use(true, 0, 1013);
    const Extended Ground = RefractiveIndexAt(Air, 0);
    EXPECT_EQ(((101300 * 0.01L) * (77.6L / 273.15L)) * 1e-6L + 1, Ground);
    const Extended Heights[] = {-6000000, -100, 50, 8000, Air.AtmosphereTop + 1, 1e7L};
    for (Extended h : Heights)
        EXPECT_EQ(Ground, RefractiveIndexAt(Air, h)) << static_cast<double>(h);
}

// Absolute zero, below it, no pressure, a negative one and values that are no finite
// number are refused with a German text; the derived constants stay as they were.
TEST_F(Atmosphere, RefusesTemperaturesAndPressuresThatAreNotPositive) {
    const struct {
        const char* Name;
        Extended Kelvin;
        Extended Pascal;
        const char* Mentions;
    } Cases[] = {
        {"AbsoluteZero", 0, 101300, "-273,15 °C"},
        {"BelowAbsoluteZero", -10, 101300, "-283,15 °C"},
        {"NoPressure", 273.15L, 0, "0,00 mbar"},
        {"NegativePressure", 273.15L, -5000, "-50,00 mbar"},
        {"TemperatureNotANumber", std::numeric_limits<Extended>::quiet_NaN(), 101300, "Temperatur"},
        {"InfiniteTemperature", std::numeric_limits<Extended>::infinity(), 101300, "Temperatur"},
        {"PressureNotANumber", 273.15L, std::numeric_limits<Extended>::quiet_NaN(), "Bodendruck"},
        {"InfinitePressure", 273.15L, std::numeric_limits<Extended>::infinity(), "Bodendruck"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Use(false, 0, 1013);
        const Extended Top = Air.AtmosphereTop, Volume = Air.MolarVolume, Decay = Air.PressureDecay;
        Air.Temperature = Case.Kelvin;
        Air.GroundPressure = Case.Pascal;
        Air.HomogeneousAtmosphere = true;
        try {
            DeriveAtmosphereConstants(Air);
            ADD_FAILURE() << "accepted";
        } catch (const AtmosphereError& Error) {
            EXPECT_NE(std::string::npos, std::string(Error.what()).find(Case.Mentions))
                << Error.what();
        }
        EXPECT_EQ(Top, Air.AtmosphereTop);
        EXPECT_EQ(Volume, Air.MolarVolume);
        EXPECT_EQ(Decay, Air.PressureDecay);
    }
}

TEST_F(Atmosphere, AcceptsTheSmallestSensibleValues) {
    Air.Temperature = 0.01L;
    Air.GroundPressure = 1;
    EXPECT_NO_THROW(DeriveAtmosphereConstants(Air));
    EXPECT_TRUE(std::isfinite(RefractiveIndexAt(Air, 0)));
}

}  // namespace
