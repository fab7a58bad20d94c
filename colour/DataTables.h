// SPDX-License-Identifier: GPL-3.0-or-later
// The published spectra of the colour physics, on one grid: 380, 385, ... 780 nm.
// Each table lives in its own source file with the header it was published with.
// The colour work is done in double: its errors are set by the 5 nm tables (three to
// seven digits), not by rounding; the optics stays in long double.
#pragma once

constexpr int SpectrumCount = 81;        // samples 380 ... 780 nm
constexpr double SpectrumFirstNm = 380;  // nm, first sample
constexpr double SpectrumStepNm = 5;     // nm, sample spacing
constexpr double SpectrumWavelength(int i) {
    return SpectrumFirstNm + SpectrumStepNm * i;
}

// CIE 1931 2-degree colour-matching functions xbar, ybar, zbar (CIE 2019, CC BY-SA 4.0).
extern const double CieMatching[SpectrumCount][3];
// Extraterrestrial solar spectral irradiance at 1 AU, W m^-2 nm^-1, 5 nm band means
// of ASTM G173-03.
extern const double SolarIrradiance[SpectrumCount];
// Ozone absorption cross section, cm^2 per molecule, 5 nm means of Bogumil et al. (293 K).
extern const double OzoneCrossSectionCm2[SpectrumCount];

// One row of Neckel & Labs (1994): I(mu)/I(1) = sum A_k mu^k at a wavelength (nm).
struct TLimbDarkeningRow {
    double WavelengthNm;
    double A[6];
};
constexpr int LimbDarkeningRowCount = 30;
extern const TLimbDarkeningRow LimbDarkeningRows[LimbDarkeningRowCount];
