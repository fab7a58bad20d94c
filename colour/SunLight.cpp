// SPDX-License-Identifier: GPL-3.0-or-later
// Limb darkening and tristimulus values of the sun's light.
#include "colour/SunLight.h"

#include <cmath>

void LimbDarkeningCoefficients(double WavelengthNm, double A[6]) {
    const TLimbDarkeningRow* Lower = &LimbDarkeningRows[0];
    const TLimbDarkeningRow* Upper = Lower;
    if (WavelengthNm >= LimbDarkeningRows[LimbDarkeningRowCount - 1].WavelengthNm) {
        Lower = Upper = &LimbDarkeningRows[LimbDarkeningRowCount - 1];
    } else if (WavelengthNm > LimbDarkeningRows[0].WavelengthNm) {
        int i = 1;
        while (LimbDarkeningRows[i].WavelengthNm < WavelengthNm)
            ++i;
        Lower = &LimbDarkeningRows[i - 1];
        Upper = &LimbDarkeningRows[i];
    }
    const double Span = Upper->WavelengthNm - Lower->WavelengthNm;
    const double t = Span > 0 ? (WavelengthNm - Lower->WavelengthNm) / Span : 0;
    double Sum = 0;
    for (int k = 0; k < 6; ++k) {
        A[k] = Lower->A[k] + t * (Upper->A[k] - Lower->A[k]);
        Sum += A[k];
    }
    // I(mu = 1) = sum A_k = 1: the table's rows sum to 1 within 2e-5.
    for (int k = 0; k < 6; ++k)
        A[k] /= Sum;
}

double DiscMeanIntensity(const double A[6]) {
    // <I>/I(1) = (1/pi) int I dOmega over the disc = 2 int_0^1 I(mu) mu dmu
    double Mean = 0;
    for (int k = 0; k < 6; ++k)
        Mean += 2 * A[k] / (k + 2);
    return Mean;
}

double ExtraterrestrialLuminance() {
    double Y = 0;
    for (int i = 0; i < SpectrumCount; ++i)
        Y += SolarIrradiance[i] * CieMatching[i][1] * SpectrumStepNm;
    return Y;
}

namespace {

// sum over the grid of E T cmf Weight 5 nm, in units of the unattenuated disc's Y.
template <typename TWeight>
TXyz WeightedSunXyz(const double Transmission[SpectrumCount], TWeight Weight) {
    TXyz Result;
    for (int i = 0; i < SpectrumCount; ++i) {
        const double Power = SolarIrradiance[i] * Transmission[i] * Weight(i) * SpectrumStepNm;
        Result.X += Power * CieMatching[i][0];
        Result.Y += Power * CieMatching[i][1];
        Result.Z += Power * CieMatching[i][2];
    }
    const double Unit = ExtraterrestrialLuminance();
    Result.X /= Unit;
    Result.Y /= Unit;
    Result.Z /= Unit;
    return Result;
}

}  // namespace

TXyz SunDiscXyz(const double Transmission[SpectrumCount]) {
    return WeightedSunXyz(Transmission, [](int) { return 1.0; });
}

TXyz SunPointXyz(const double Transmission[SpectrumCount], double Mu) {
    return WeightedSunXyz(Transmission, [Mu](int i) {
        double A[6];
        LimbDarkeningCoefficients(SpectrumWavelength(i), A);
        // The disc's mean is E: the radiance at mu is E I(mu) / <I>.
        return LimbDarkening(Mu, A) / DiscMeanIntensity(A);
    });
}

double DimmingMagnitudes(const TXyz& SunDisc) {
    return -2.5 * std::log10(SunDisc.Y);
}
