// SPDX-License-Identifier: GPL-3.0-or-later
// The sun's upper rim in a true-colour picture, cut vertically through its centre: each
// 5 nm sample's image on its own against the bands of colour/WavelengthBands.h, for the
// tests of the bands and for tools/colour_table. Each sample's image stands
// R (r(lambda) / r(590 nm) - 1) above the image at 590 nm (R the refraction at 590 nm,
// r = n - 1), the sun's radius is 0.25 degrees, each pixel is sampled at its centre.
#pragma once

#include "colour/Srgb.h"
#include "colour/WavelengthBands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ColourRim {

constexpr double Pi = 3.14159265358979323846;
constexpr double Degree = Pi / 180;
constexpr double ArcSecond = Degree / 3600;
constexpr double EarthRadius = 6370e3;  // m, the dialogue's default

// Refraction (rad) at the apparent altitude h (rad) of the standard atmosphere at 590 nm:
// Baillard's fit to the Pulkovo tables, R = (1 deg / 62.8093) / tan(h + 4.2206 / (h +
// 15.1115 / (h + 5.9431))), h in degrees, accurate to 0.29".
inline double StandardRefraction(double Altitude) {
    const double h = Altitude / Degree;
    return Degree / 62.8093 / std::tan((h + 4.2206 / (h + 15.1115 / (h + 5.9431))) * Degree);
}
// rad, the picture's rows: 1050 rows over 2 arctan(12 mm / f).
inline double PixelAngle(double FocalLengthMm) {
    return 2 * std::atan(12 / FocalLengthMm) / 1050;
}

// The bands' pixels against those of every 5 nm sample on its own, along the rim, for the
// path transmission T, pixels Pixel (rad) apart and the refraction Refraction (rad);
// CIELAB with the exposure's white, the exposure following the sun's centre.
struct TRimError {
    double MaxDeltaE = 0;  // largest over the rim's pixels
    double MeanDeltaE = 0;
    double NeighbourDeltaE = 0;  // largest step between neighbouring pixels of the exact rim
};

inline TRimError RimError(const TSpectralBands& Bands, const double T[SpectrumCount], double Pixel,
                          double Refraction) {
    const double SunRadius = 0.25 * Degree;
    const double Reference = CiddorRefractivity(590);
    const auto Shift = [&](double Lambda) {
        return Refraction * (CiddorRefractivity(Lambda) / Reference - 1);
    };
    double Centre[SpectrumCount][3];
    for (int i = 0; i < SpectrumCount; ++i) {
        double A[6];
        LimbDarkeningCoefficients(SpectrumWavelength(i), A);
        const double W = SolarIrradiance[i] * T[i] / DiscMeanIntensity(A);
        for (int c = 0; c < 3; ++c)
            Centre[i][c] = W * CieMatching[i][c];
    }
    // Pixel at height y (rad) above the reference centre, both ways.
    const auto Exact = [&](double y) {
        TXyz S;
        for (int i = 0; i < SpectrumCount; ++i) {
            const double d = (y - Shift(SpectrumWavelength(i))) / SunRadius;
            double A[6];
            LimbDarkeningCoefficients(SpectrumWavelength(i), A);
            TSpectralBand Own;
            std::memcpy(Own.Limb, A, sizeof A);
            const double F = BandLimbFactor(Own, d * d);
            S.X += F * Centre[i][0], S.Y += F * Centre[i][1], S.Z += F * Centre[i][2];
        }
        return S;
    };
    const auto Banded = [&](double y) {
        TXyz S;
        for (int b = 0; b < Bands.Count; ++b) {
            const TSpectralBand& Band = Bands.Band[b];
            const double d = (y - Shift(Band.TraceWavelengthNm)) / SunRadius;
            const double F = BandLimbFactor(Band, d * d);
            for (int i = Band.FirstSample; i < Band.EndSample; ++i)
                S.X += F * Centre[i][0], S.Y += F * Centre[i][1], S.Z += F * Centre[i][2];
        }
        return S;
    };
    const TXyz Peak = Exact(0);
    const TExposure Exposure = MakeExposure(ExposureScaleForPeak(Peak));
    const auto Lab = [&](const TXyz& S) {
        const TLinearRgb Rgb = MapIntoGamut(Expose(Exposure, S));
        return XyzToLab(LinearSrgbToXyz(Rgb), LinearSrgbToXyz({1, 1, 1}));
    };
    TRimError Error;
    int Count = 0;
    TLab Previous = Lab(Exact(SunRadius - 41 * Pixel));
    for (double y = SunRadius - 40 * Pixel; y < SunRadius + Shift(380) + 2 * Pixel; y += Pixel) {
        const TLab Here = Lab(Exact(y));
        Error.NeighbourDeltaE = std::max(Error.NeighbourDeltaE, DeltaE76(Here, Previous));
        Previous = Here;
        const double E = DeltaE76(Here, Lab(Banded(y)));
        Error.MaxDeltaE = std::max(Error.MaxDeltaE, E);
        Error.MeanDeltaE += E;
        ++Count;
    }
    Error.MeanDeltaE /= Count;
    return Error;
}

}  // namespace ColourRim
