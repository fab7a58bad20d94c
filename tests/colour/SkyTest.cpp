// SPDX-License-Identifier: GPL-3.0-or-later
// The single-scattering sky against the closed form of a thin plane-parallel layer, its
// phase functions against their normalisation, its colours, and the sea's Fresnel mirror.
#include "colour/Sky.h"
#include "colour/Srgb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Degree = Pi / 180;
constexpr double EarthRadius = 6370e3;

// Each phase function integrates to 1 over the sphere: int P dOmega = 2 pi int P dcos.
TEST(SkyPhaseFunctions, IntegrateToOne) {
    const TSky Sky;
    for (const bool Rayleigh : {true, false}) {
        SCOPED_TRACE(Rayleigh ? "Rayleigh" : "Henyey-Greenstein");
        TSkyRow Unit;
        (Rayleigh ? Unit.Rayleigh : Unit.Aerosol) = {1, 1, 1};
        const int Steps = 20000;  // Simpson over cos theta
        double Integral = 0;
        for (int k = 0; k <= Steps; ++k) {
            const double c = -1 + 2.0 * k / Steps;
            const double W = (k == 0 || k == Steps ? 1 : (k % 2 ? 4 : 2)) * 2.0 / (3 * Steps);
            Integral += W * 2 * Pi * SkyPixelXyz(Sky, Unit, c).Y;
        }
        EXPECT_NEAR(Integral, 1, 1e-6);
    }
}

// Pure Rayleigh air, zenith view from the ground: single scattering in a plane-parallel
// layer whose scattering and extinction share one profile gives, with u the optical depth
// above the scattering point, L / E = P(theta) int_0^tau exp(-u / mu0 - (tau - u)) du
// = P(theta) mu0 / (1 - mu0) (exp(-tau) - exp(-tau / mu0)), mu0 = sin(altitude).
TEST(SkyRadiance, ClosedFormOfAThinPlaneParallelLayer) {
    TExtinctionParameters Air;
    Air.AerosolDepth500 = 0;
    Air.OzoneColumnDu = 0;
    for (const double Altitude : {60.0, 30.0}) {
        SCOPED_TRACE("altitude " + std::to_string(Altitude));
        const TSky Sky = MakeSky(Air, Altitude * Degree, 0, EarthRadius);
        const TXyz Computed = SkyPixelXyz(Sky, SkyRow(Sky, 90 * Degree),
                                          CosScatteringAngle(90 * Degree, 0, Altitude * Degree));
        const double Mu0 = std::sin(Altitude * Degree);
        const double CosTheta = Mu0;
        const double Phase = 3 * (1 + CosTheta * CosTheta) / (16 * Pi);
        // The sky's air up to 60 km holds all but exp(-60/8) of the column.
        const double Column = StandardVerticalAirColumn * (1 - std::exp(-60.0 / 8));
        TXyz Expected;
        for (int i = 0; i < SpectrumCount; ++i) {
            const double Tau = RayleighCrossSection(SpectrumWavelength(i)) * Column;
            const double L = Phase * Mu0 / (1 - Mu0) * (std::exp(-Tau) - std::exp(-Tau / Mu0));
            const double W = SolarIrradiance[i] * SpectrumStepNm * L * 6.794e-5 /
                             ExtraterrestrialLuminance() *
                             (i == 0 || i == SpectrumCount - 1 ? 0.5 : 1);
            Expected.X += W * CieMatching[i][0];
            Expected.Y += W * CieMatching[i][1];
            Expected.Z += W * CieMatching[i][2];
        }
        // 20 nm samples and a curved layer against 5 nm and a flat one: within 0.6 %.
        EXPECT_NEAR(Computed.X / Expected.X, 1, 0.008);
        EXPECT_NEAR(Computed.Y / Expected.Y, 1, 0.008);
        EXPECT_NEAR(Computed.Z / Expected.Z, 1, 0.008);
    }
}

TRgb8 SkyColour(const TSky& Sky, double Elevation, double Azimuth) {
    const TXyz C = SkyPixelXyz(Sky, SkyRow(Sky, Elevation),
                               CosScatteringAngle(Elevation, Azimuth, Sky.SunAltitude));
    return XyzToSrgb8(MakeExposure(ExposureScaleForPeak(C)), C);
}

std::string Text(const TRgb8& C) {
    return std::to_string(C.R) + ", " + std::to_string(C.G) + ", " + std::to_string(C.B);
}

// A high sun: a blue zenith, a paler horizon. A setting sun: an orange horizon below a
// blue zenith. Daylight sky beside the sun: some 1e-5 of the disc's radiance.
TEST(SkyColour, BlueByDayOrangeAtSunset) {
    const TExtinctionParameters Air;
    const TSky Day = MakeSky(Air, 30 * Degree, 2, EarthRadius);
    const TRgb8 Zenith = SkyColour(Day, 90 * Degree, 0);
    SCOPED_TRACE("zenith " + Text(Zenith));
    EXPECT_GT(HueDegrees(Zenith), 200);
    EXPECT_LT(HueDegrees(Zenith), 230);
    EXPECT_GT(Saturation(Zenith), 0.3);
    const TRgb8 Horizon = SkyColour(Day, 1 * Degree, 90 * Degree);
    EXPECT_LT(Saturation(Horizon), Saturation(Zenith));
    const TXyz Near = SkyPixelXyz(Day, SkyRow(Day, 30 * Degree),
                                  CosScatteringAngle(30 * Degree, 5 * Degree, 30 * Degree));
    EXPECT_GT(Near.Y * 0.25 * 0.25, 1e-7);
    EXPECT_LT(Near.Y, 1e-4);

    const TSky Sunset = MakeSky(Air, 0.5 * Degree, 2, EarthRadius);
    const TRgb8 Glow = SkyColour(Sunset, 0.5 * Degree, 2 * Degree);
    SCOPED_TRACE("glow " + Text(Glow));
    EXPECT_GT(HueDegrees(Glow), 15);
    EXPECT_LT(HueDegrees(Glow), 45);
    EXPECT_GT(Saturation(Glow), 0.9);
    const TRgb8 Above = SkyColour(Sunset, 60 * Degree, 180 * Degree);
    SCOPED_TRACE("zenith at sunset " + Text(Above));
    EXPECT_GT(HueDegrees(Above), 190);
    EXPECT_LT(HueDegrees(Above), 240);
}

// After sunset the sky dims; with the sun 20 degrees below the horizon no sunlit air is
// left in the lowest 60 km above the observer's horizon.
TEST(SkyColour, DarkensAfterSunset) {
    const TExtinctionParameters Air;
    double Previous = 1;
    for (const double Altitude : {5.0, 0.0, -2.0, -5.0, -20.0}) {
        SCOPED_TRACE(Altitude);
        const TSky Sky = MakeSky(Air, Altitude * Degree, 2, EarthRadius);
        const double Y = SkyPixelXyz(Sky, SkyRow(Sky, 20 * Degree),
                                     CosScatteringAngle(20 * Degree, 0, Altitude * Degree))
                             .Y;
        EXPECT_LT(Y, Previous);
        Previous = Y;
    }
    EXPECT_LT(Previous, 1e-12);
}

// Fresnel's reflectance of water: ((n - 1)/(n + 1))^2 = 0.0204 at normal incidence, half of
// R_s at Brewster's angle arctan n (where R_p vanishes), rising to 1 at grazing incidence.
TEST(SeaMirror, FresnelReflectanceOfWater) {
    EXPECT_NEAR(WaterReflectance(0), std::pow(0.333 / 2.333, 2), 1e-12);
    const double Brewster = std::atan(1.333);
    const double CosI = std::cos(Brewster),
                 CosT = std::sqrt(1 - std::pow(std::sin(Brewster) / 1.333, 2));
    const double Rs = std::pow((CosI - 1.333 * CosT) / (CosI + 1.333 * CosT), 2);
    EXPECT_NEAR(WaterReflectance(Brewster), Rs / 2, 1e-12);
    double Previous = 0;
    for (int k = 0; k <= 89; ++k) {
        const double R = WaterReflectance(k * Degree);
        EXPECT_GE(R, Previous);
        Previous = R;
    }
    EXPECT_NEAR(WaterReflectance(89.99 * Degree), 1, 0.002);
}

}  // namespace
