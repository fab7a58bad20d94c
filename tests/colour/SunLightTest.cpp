// SPDX-License-Identifier: GPL-3.0-or-later
// The sun's light above the atmosphere: its colour against a second source, and the
// limb darkening against the published table.
#include "colour/Srgb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Planck's law, B(lambda, T) = 2 h c^2 / lambda^5 / (exp(h c / (lambda k T)) - 1); only
// its shape matters here.
double Planck(double WavelengthNm, double Kelvin) {
    const double Lambda = WavelengthNm * 1e-9;
    const double SecondRadiation = 0.014387769;  // m K, h c / k
    return 1 / (std::pow(Lambda, 5) * std::expm1(SecondRadiation / (Lambda * Kelvin)));
}

double Chromaticity(const TXyz& C, double TXyz::*Coordinate) {
    return C.*Coordinate / (C.X + C.Y + C.Z);
}

// The extraterrestrial sun of ASTM G173 lies within 0.004 in x and y of a 5772 K
// blackbody (the sun's effective temperature, IAU 2015 B3), a little bluer than it. After
// the white balance it is white.
TEST(ExtraterrestrialSun, IsNearA5772KelvinBlackbodyAndWhite) {
    double Unattenuated[SpectrumCount], Blackbody[SpectrumCount];
    for (int i = 0; i < SpectrumCount; ++i) {
        Unattenuated[i] = 1;
        // As a "transmission" of the solar spectrum: the blackbody's shape over the sun's.
        Blackbody[i] = Planck(SpectrumWavelength(i), 5772) / SolarIrradiance[i];
    }
    const TXyz Sun = SunDiscXyz(Unattenuated), Body = SunDiscXyz(Blackbody);
    EXPECT_NEAR(Sun.Y, 1, 1e-12);
    EXPECT_NEAR(Chromaticity(Sun, &TXyz::X), 0.3234, 1e-4);
    EXPECT_NEAR(Chromaticity(Sun, &TXyz::Y), 0.3327, 1e-4);
    EXPECT_NEAR(Chromaticity(Body, &TXyz::X), 0.3266, 1e-4);
    EXPECT_NEAR(Chromaticity(Body, &TXyz::Y), 0.3359, 1e-4);
    const TRgb8 White = XyzToSrgb8(MakeExposure(1), Sun);
    EXPECT_EQ(White.R, 255);
    EXPECT_EQ(White.G, 255);
    EXPECT_EQ(White.B, 255);
    // 380-780 nm of the native ASTM G173 table hold 655.9 W/m^2; the trapezoid over the
    // 5 nm means gives the same.
    double Power = 0;
    for (int i = 0; i < SpectrumCount; ++i)
        Power += SolarIrradiance[i] * SpectrumStepNm * (i == 0 || i == SpectrumCount - 1 ? 0.5 : 1);
    EXPECT_NEAR(Power, 655.9, 0.5);
}

// Rows of Neckel & Labs (1994): the limb intensity A_0 and the disc's mean over its centre
// (the table's column 'ratio').
struct TLimbRow {
    const char* Name;
    double WavelengthNm, LimbIntensity, MeanOverCentre;
};

class NeckelLabsRows : public testing::TestWithParam<TLimbRow> {};

TEST_P(NeckelLabsRows, CentreLimbAndMeanAsPublished) {
    const TLimbRow& Row = GetParam();
    double A[6];
    LimbDarkeningCoefficients(Row.WavelengthNm, A);
    EXPECT_NEAR(LimbDarkening(1, A), 1, 1e-14);
    EXPECT_NEAR(LimbDarkening(0, A), Row.LimbIntensity, 2e-5);
    EXPECT_NEAR(DiscMeanIntensity(A), Row.MeanOverCentre, 3e-4);
    // The intensity falls monotonically from the centre to the limb.
    for (int k = 1; k <= 100; ++k)
        EXPECT_LT(LimbDarkening(k / 100.0 - 0.01, A), LimbDarkening(k / 100.0, A));
}

INSTANTIATE_TEST_SUITE_P(Table1994, NeckelLabsRows,
                         testing::Values(TLimbRow{"nm390_915", 390.915, 0.12995, 0.7204},
                                         TLimbRow{"nm443_885", 443.885, 0.16220, 0.7588},
                                         TLimbRow{"nm519_930", 519.930, 0.23695, 0.7925},
                                         TLimbRow{"nm559_950", 559.950, 0.26892, 0.8061},
                                         TLimbRow{"nm610_975", 610.975, 0.30854, 0.8221},
                                         TLimbRow{"nm700_875", 700.875, 0.37885, 0.8434},
                                         TLimbRow{"nm748_710", 748.710, 0.40627, 0.8524}),
                         [](const auto& Info) { return Info.param.Name; });

// Between rows the coefficients are interpolated linearly; the red limb is brighter than
// the blue one over the visible, so the sun's rim is redder than its centre.
TEST(LimbDarkening, BetweenRowsAndAcrossTheVisible) {
    double Lower[6], Upper[6], Middle[6];
    LimbDarkeningCoefficients(541.760, Lower);
    LimbDarkeningCoefficients(559.950, Upper);
    LimbDarkeningCoefficients(0.5 * (541.760 + 559.950), Middle);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(Middle[k], 0.5 * (Lower[k] + Upper[k]), 1e-5);
    double Blue[6], Red[6];
    LimbDarkeningCoefficients(450, Blue);
    LimbDarkeningCoefficients(650, Red);
    for (const double Mu : {0.1, 0.3, 0.6})
        EXPECT_LT(LimbDarkening(Mu, Blue), LimbDarkening(Mu, Red));
    // Beyond the table's ends the end rows hold.
    double Short[6], Long[6];
    LimbDarkeningCoefficients(100, Short);
    LimbDarkeningCoefficients(2000, Long);
    EXPECT_NEAR(Short[0], LimbDarkeningRows[0].A[0], 1e-4);
    EXPECT_NEAR(Long[0], LimbDarkeningRows[LimbDarkeningRowCount - 1].A[0], 1e-4);
}

// The disc's mean radiance is the irradiance's: the radiance at mu integrated over the
// disc, 2 int L(mu) mu dmu, gives back SunDiscXyz.
TEST(LimbDarkening, DiscIntegralOfThePointRadianceIsTheIrradiance) {
    double Unattenuated[SpectrumCount];
    std::fill(Unattenuated, Unattenuated + SpectrumCount, 1.0);
    TXyz Integral;
    const int Steps = 2000;  // Simpson over mu
    for (int k = 0; k <= Steps; ++k) {
        const double Mu = double(k) / Steps;
        const double W = (k == 0 || k == Steps ? 1 : (k % 2 ? 4 : 2)) * 2 * Mu / (3.0 * Steps);
        const TXyz P = SunPointXyz(Unattenuated, Mu);
        Integral.X += W * P.X, Integral.Y += W * P.Y, Integral.Z += W * P.Z;
    }
    const TXyz Disc = SunDiscXyz(Unattenuated);
    EXPECT_NEAR(Integral.X / Disc.X, 1, 1e-9);
    EXPECT_NEAR(Integral.Y / Disc.Y, 1, 1e-9);
    EXPECT_NEAR(Integral.Z / Disc.Z, 1, 1e-9);
}

}  // namespace
