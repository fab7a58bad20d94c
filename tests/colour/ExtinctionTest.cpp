// SPDX-License-Identifier: GPL-3.0-or-later
// The optical depths against their published values: Rayleigh (Bodhaine et al. 1999),
// ozone (Chappuis band), aerosol (Angstrom's law), and the ozone layer's shape.
#include "colour/AirMass.h"
#include "colour/Extinction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The cross section per molecule (eq. 29) times the sea-level column of the standard
// atmosphere against Bodhaine's eq. 30 for the vertical optical depth: the two agree to
// 0.2 % (the column's molar mass and gravity differ slightly from Bodhaine's).
TEST(RayleighDepth, MatchesBodhaineAtSeaLevel) {
    const struct {
        double WavelengthNm, Eq30;
    } Rows[] = {{400, 0.36021}, {450, 0.22111}, {500, 0.14335}, {550, 0.09707},
                {600, 0.06809}, {650, 0.04918}, {700, 0.03642}, {780, 0.02351}};
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Row.WavelengthNm);
        const double Depth = RayleighCrossSection(Row.WavelengthNm) * StandardVerticalAirColumn;
        EXPECT_NEAR(Depth / Row.Eq30, 1, 0.0025);
    }
    EXPECT_NEAR(RayleighCrossSection(550) * StandardVerticalAirColumn, 0.0969, 0.0001);
    EXPECT_NEAR(RayleighCrossSection(550), 4.5105e-31, 0.0002e-31);
    EXPECT_NEAR(StandardVerticalAirColumn, 2.1483e29, 0.0001e29);
}

// Rayleigh scattering goes a little steeper than lambda^-4, and the more so the bluer:
// the refractivity and the King factor both rise towards the blue.
TEST(RayleighDepth, FallsSlightlyFasterThanTheFourthPower) {
    double Previous = 5;
    for (const double Lambda : {420.0, 500.0, 600.0, 700.0, 780.0}) {
        SCOPED_TRACE(Lambda);
        const double Exponent =
            -std::log(RayleighCrossSection(Lambda * 1.01) / RayleighCrossSection(Lambda / 1.01)) /
            std::log(1.01 * 1.01);
        EXPECT_GT(Exponent, 4.0);
        EXPECT_LT(Exponent, 4.2);
        EXPECT_LT(Exponent, Previous);
        Previous = Exponent;
    }
}

// 300 DU of ozone at the Chappuis peak: tau = 8.061e18 cm^-2 x 5.21e-21 cm^2 = 0.042.
TEST(OzoneDepth, ChappuisBandForThreeHundredDobsonUnits) {
    const TExtinctionParameters Air;
    const TSpectralDepths Depths = MakeSpectralDepths(Air);
    EXPECT_EQ(SpectrumWavelength(44), 600);
    EXPECT_NEAR(Depths.PerOzoneAirMass[44], 0.0420, 0.0001);
    // The band's peak lies between 575 and 605 nm; from 430 nm down it is negligible.
    int Peak = 0;
    for (int i = 0; i < SpectrumCount; ++i)
        if (Depths.PerOzoneAirMass[i] > Depths.PerOzoneAirMass[Peak]) Peak = i;
    EXPECT_GE(SpectrumWavelength(Peak), 575);
    EXPECT_LE(SpectrumWavelength(Peak), 605);
    EXPECT_LT(Depths.PerOzoneAirMass[10], 7e-4);
    // Twice the column, twice the depth.
    TExtinctionParameters Twice = Air;
    Twice.OzoneColumnDu = 600;
    EXPECT_NEAR(MakeSpectralDepths(Twice).PerOzoneAirMass[44], 2 * Depths.PerOzoneAirMass[44],
                1e-15);
}

// Angstrom's law with the user's handle, the vertical depth at 500 nm: beta = tau_500 /
// 2^alpha is the depth at 1 um (0.0227 for tau_500 = 0.05, alpha = 1.14).
TEST(AerosolDepth, AngstromLawFromTheDepthAt500Nm) {
    TExtinctionParameters Air;
    EXPECT_EQ(AerosolVerticalDepth(Air, 500), Air.AerosolDepth500);
    EXPECT_NEAR(AerosolVerticalDepth(Air, 1000), 0.0227, 0.00005);
    Air.AerosolDepth500 = 0.3;
    EXPECT_NEAR(AerosolVerticalDepth(Air, 1000), 0.136, 0.0005);
    // A vertical path from sea level has AerosolPath = H_a and so the vertical depth.
    const TSpectralDepths Depths = MakeSpectralDepths(Air);
    TPathColumns Vertical;
    Vertical.AerosolPath = Air.AerosolScaleHeight;
    EXPECT_NEAR(OpticalDepth(Depths, Vertical, 24), 0.3, 1e-15);
}

// The ozone shape integrates to 1 over height, peaks at 25 km, and a vertical straight
// line from sea level has ozone air mass 1.
TEST(OzoneProfile, NormalisedTentOfTheStratosphere) {
    double Integral = 0;
    const int Steps = 60000;
    for (int i = 0; i < Steps; ++i)
        Integral += OzoneShapeAt((i + 0.5) * 1.0) * 1.0;
    EXPECT_NEAR(Integral, 1, 1e-6);
    EXPECT_EQ(OzoneShapeAt(5000), 0);
    EXPECT_EQ(OzoneShapeAt(45000), 0);
    EXPECT_NEAR(OzoneShapeAt(25000), 1.0 / 15000, 1e-18);
    EXPECT_NEAR(OzoneShapeAt(17500), 0.5 / 15000, 1e-18);
    EXPECT_NEAR(OzoneLayerAirMass(0, 6370e3), 1, 1e-9);
}

}  // namespace
