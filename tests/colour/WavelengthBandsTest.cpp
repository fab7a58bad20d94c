// SPDX-License-Identifier: GPL-3.0-or-later
// The traced wavelengths: their layout from the dispersion and the pixel size, the
// sun's colour from the bands against the full 5 nm sum (inside the disc, at the limb
// and along the dispersed upper rim).
#include "colour/AirMass.h"
#include "colour/Srgb.h"
#include "colour/WavelengthBands.h"
#include "support/ColourRim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace ColourRim;

// Ciddor's dispersion against the table computed from it for standard dry air.
TEST(Dispersion, CiddorStandardAir) {
    const struct {
        double WavelengthNm, RefractivityE6;
    } Rows[] = {{380, 283.9318}, {440, 280.9149}, {500, 278.9738}, {560, 277.6476},
                {620, 276.6998}, {700, 275.8045}, {780, 275.1757}};
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Row.WavelengthNm);
        EXPECT_NEAR(CiddorRefractivity(Row.WavelengthNm) * 1e6, Row.RefractivityE6, 1e-4);
    }
}

void ExpectPartition(const TSpectralBands& Bands) {
    ASSERT_GE(Bands.Count, 1);
    ASSERT_LE(Bands.Count, MaxSpectralBands);
    EXPECT_EQ(Bands.Band[0].FirstSample, 0);
    EXPECT_EQ(Bands.Band[Bands.Count - 1].EndSample, SpectrumCount);
    for (int b = 0; b < Bands.Count; ++b) {
        const TSpectralBand& Band = Bands.Band[b];
        EXPECT_LT(Band.FirstSample, Band.EndSample);
        if (b > 0) {
            EXPECT_EQ(Band.FirstSample, Bands.Band[b - 1].EndSample);
        }
        EXPECT_GE(Band.TraceWavelengthNm, SpectrumWavelength(Band.FirstSample) - 2.5);
        EXPECT_LE(Band.TraceWavelengthNm, SpectrumWavelength(Band.EndSample - 1) + 2.5);
        double A[6];
        LimbDarkeningCoefficients(Band.TraceWavelengthNm, A);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(Band.Limb[k], A[k]);
    }
}

// As many bands from 480 nm up as the image shift over 480-780 nm at the horizon has
// pixels, a quarter as many below; neighbouring images stand about a pixel apart.
TEST(SpectralBandLayout, OneBandPerPixelOfDispersion) {
    const double Horizon = 35 * 60 * ArcSecond;
    const struct {
        double FocalLengthMm;
        int Count;
    } Cases[] = {{50, 4}, {200, 4}, {500, 5}, {1000, 10}, {2000, 19}, {20000, 25}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.FocalLengthMm) + " mm");
        const double Pixel = PixelAngle(Case.FocalLengthMm);
        const TSpectralBands Bands = MakeSpectralBands(Pixel, Horizon);
        ExpectPartition(Bands);
        EXPECT_EQ(Bands.Count, Case.Count);
        // The image shift across each band from 480 nm up: its samples' outer edges.
        const double Reference = CiddorRefractivity(590);
        double Largest = 0;
        for (int b = 0; b < Bands.Count; ++b) {
            const TSpectralBand& Band = Bands.Band[b];
            if (Band.FirstSample < 20) continue;
            const double Spread =
                Horizon *
                (CiddorRefractivity(SpectrumWavelength(Band.FirstSample) - 2.5) -
                 CiddorRefractivity(SpectrumWavelength(Band.EndSample - 1) + 2.5)) /
                Reference;
            Largest = std::max(Largest, Spread);
        }
        if (Case.FocalLengthMm >= 1000 && Case.FocalLengthMm <= 2000) {
            EXPECT_LT(Largest, 1.5 * Pixel);
        }
    }
    // A zero or NaN pixel angle gets the most bands, a huge one the fewest.
    EXPECT_EQ(MakeSpectralBands(0, Horizon).Count, 25);
    EXPECT_EQ(MakeSpectralBands(std::nan(""), Horizon).Count, 25);
    EXPECT_EQ(MakeSpectralBands(1e300, Horizon).Count, 4);
    for (const int Red : {1, 3, 8, 20})
        for (const int Blue : {1, 2, 5})
            ExpectPartition(MakeSpectralBandsOfCount(Red, Blue));
}

double Relative(double Value, double Reference) {
    return Value / Reference - 1;
}

// Inside the disc the bands add up to the full 5 nm sum: at the centre exactly, towards
// the limb within the difference of limb darkening across a band (CIELAB dE < 1.5 at
// mu = 0.05, the outermost 0.13 % of the radius, for the four bands of a 200 mm
// picture; dE < 0.6 out to mu = 0.5).
TEST(SpectralBandColour, DiscCentreExactAndLimbClose) {
    const TExtinctionParameters Air;
    const TSpectralDepths Depths = MakeSpectralDepths(Air);
    const TSpectralBands Bands = MakeSpectralBandsOfCount(3, 1);
    for (const double Altitude : {90.0, 10.0, 2.0, 0.0}) {
        SCOPED_TRACE("altitude " + std::to_string(Altitude));
        const TPathColumns Path = StraightLineColumns(Air, (90 - Altitude) * Degree, EarthRadius);
        double T[SpectrumCount];
        PathTransmission(Depths, Path, T);
        TXyz Centre[MaxSpectralBands];
        for (int b = 0; b < Bands.Count; ++b)
            Centre[b] = BandSunCentreXyz(Bands.Band[b], Depths, Path);
        const TExposure Exposure = MakeExposure(ExposureScaleForPeak(SunPointXyz(T, 1)));
        const TXyz White = LinearSrgbToXyz({1, 1, 1});
        for (const double Mu : {1.0, 0.8, 0.5, 0.2, 0.05}) {
            SCOPED_TRACE("mu " + std::to_string(Mu));
            TXyz Banded;
            for (int b = 0; b < Bands.Count; ++b) {
                const double F = BandLimbFactor(Bands.Band[b], 1 - Mu * Mu);
                Banded.X += F * Centre[b].X, Banded.Y += F * Centre[b].Y,
                    Banded.Z += F * Centre[b].Z;
            }
            const TXyz Full = SunPointXyz(T, Mu);
            if (Mu == 1) {
                EXPECT_NEAR(Relative(Banded.X, Full.X), 0, 1e-13);
                EXPECT_NEAR(Relative(Banded.Y, Full.Y), 0, 1e-13);
                EXPECT_NEAR(Relative(Banded.Z, Full.Z), 0, 1e-13);
            }
            const auto Lab = [&](const TXyz& C) {
                return XyzToLab(LinearSrgbToXyz(MapIntoGamut(Expose(Exposure, C))), White);
            };
            EXPECT_LT(DeltaE76(Lab(Banded), Lab(Full)), Mu >= 0.5 ? 0.6 : 1.5);
        }
    }
    // Off the disc nothing; at its centre the full intensity.
    EXPECT_EQ(BandLimbFactor(Bands.Band[1], 1), 0);
    EXPECT_EQ(BandLimbFactor(Bands.Band[1], 4), 0);
    EXPECT_NEAR(BandLimbFactor(Bands.Band[1], 0), 1, 1e-14);
}

// A row of the picture: each band's image of the sun crossed at its own height; a pixel
// beyond every band's chord or a band whose ray never reaches space adds nothing.
TEST(SpectralBandColour, RowOfThePicture) {
    const TExtinctionParameters Air;
    const TSpectralDepths Depths = MakeSpectralDepths(Air);
    const TSpectralBands Bands = MakeSpectralBands(PixelAngle(2000), 35 * 60 * ArcSecond);
    const double SunRadius = 0.25 * Degree, SunAltitude = 0.3 * Degree;
    TPathColumns Paths[MaxSpectralBands];
    double Arrival[MaxSpectralBands];
    for (int b = 0; b < Bands.Count; ++b) {
        Paths[b] = StraightLineColumns(Air, 89.7 * Degree, EarthRadius);
        // The bluer bands' rays arrive higher: the row lies nearer their image's top.
        Arrival[b] = SunAltitude + SunRadius * (0.9 - 0.01 * b);
    }
    Arrival[0] = std::nan("");  // the blue band's ray stays in the air
    const TSunRow Row = MakeSunRow(Bands, Depths, Paths, Arrival, SunAltitude, SunRadius);
    EXPECT_NEAR(Row.ReachSquared, 1 - std::pow(0.9 - 0.01 * (Bands.Count - 1), 2), 1e-12);
    for (const double x : {0.0, 0.2, 0.4}) {
        SCOPED_TRACE(x);
        TXyz Expected;
        for (int b = 1; b < Bands.Count; ++b) {
            const double d = 0.9 - 0.01 * b;
            const double F = BandLimbFactor(Bands.Band[b], d * d + x * x);
            const TXyz C = BandSunCentreXyz(Bands.Band[b], Depths, Paths[b]);
            Expected.X += F * C.X, Expected.Y += F * C.Y, Expected.Z += F * C.Z;
        }
        const TXyz Pixel = SunRowPixelXyz(Bands, Row, x * x);
        EXPECT_NEAR(Pixel.X, Expected.X, 1e-15);
        EXPECT_NEAR(Pixel.Y, Expected.Y, 1e-15);
        EXPECT_NEAR(Pixel.Z, Expected.Z, 1e-15);
        EXPECT_GT(Pixel.Y, 0);
    }
    EXPECT_EQ(SunRowPixelXyz(Bands, Row, 0.5).Y, 0);
    // A row that misses the sun in every band has no reach.
    for (int b = 0; b < Bands.Count; ++b)
        Arrival[b] = SunAltitude + 1.5 * SunRadius;
    EXPECT_LT(MakeSunRow(Bands, Depths, Paths, Arrival, SunAltitude, SunRadius).ReachSquared, 0);
}

// Along the dispersed upper rim at 2000 mm the bands' pixels differ from those of every
// 5 nm sample on its own by a fraction of the rim's own colour change from pixel to pixel
// (on average by dE < 0.5; at the worst pixel, where a band's edge and a sample's fall on
// either side of the pixel's centre, by dE < 10).
TEST(SpectralBandColour, UpperRimAtTwoThousandMillimetres) {
    const TExtinctionParameters Air;
    const TSpectralDepths Depths = MakeSpectralDepths(Air);
    const double Pixel = PixelAngle(2000);
    const TSpectralBands Bands = MakeSpectralBands(Pixel, 35 * 60 * ArcSecond);
    const struct {
        double Altitude, MaxDeltaE, MeanDeltaE;
    } Cases[] = {{0, 10, 0.5}, {2, 10, 0.5}, {5, 10, 0.5}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE("altitude " + std::to_string(Case.Altitude));
        double T[SpectrumCount];
        PathTransmission(Depths,
                         StraightLineColumns(Air, (90 - Case.Altitude) * Degree, EarthRadius), T);
        const TRimError Error =
            RimError(Bands, T, Pixel, StandardRefraction(Case.Altitude * Degree));
        EXPECT_LT(Error.MaxDeltaE, Case.MaxDeltaE);
        EXPECT_LT(Error.MeanDeltaE, Case.MeanDeltaE);
        EXPECT_GT(Error.NeighbourDeltaE, 2 * Error.MaxDeltaE);
    }
    // One band below 480 nm instead of four: the blue rim of the sun at 5 degrees shows.
    double T[SpectrumCount];
    PathTransmission(Depths, StraightLineColumns(Air, 85 * Degree, EarthRadius), T);
    EXPECT_GT(RimError(MakeSpectralBandsOfCount(15, 1), T, Pixel, StandardRefraction(5 * Degree))
                  .MaxDeltaE,
              15);
}

}  // namespace
