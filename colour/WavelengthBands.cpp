// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the traced wavelengths and the sun's light in each band.
#include "colour/WavelengthBands.h"

#include <algorithm>
#include <limits>

namespace {

// The first sample of the bands of equal refractivity step: 480 nm.
constexpr int FirstRedSample = 20;
// The reference of the horizon refraction: 590 nm (the wavelength of the Pulkovo tables).
constexpr double ReferenceWavelengthNm = 590;

// Refractivity at the boundary between samples i - 1 and i (i = 0 and i = SpectrumCount:
// the grid's outer edges), at the wavelength halfway between them.
double BoundaryRefractivity(int i) {
    return CiddorRefractivity(SpectrumWavelength(i) - SpectrumStepNm / 2);
}

// Weights of sample i in a band: E (xbar + ybar + zbar) of the unattenuated sun.
double SampleWeight(int i) {
    return SolarIrradiance[i] * (CieMatching[i][0] + CieMatching[i][1] + CieMatching[i][2]);
}

// The vacuum wavelength (nm) in [Low, High] whose refractivity is Target, by bisection
// (refractivity falls with wavelength).
double WavelengthOfRefractivity(double Target, double Low, double High) {
    for (int Step = 0; Step < 60; ++Step) {
        const double Middle = 0.5 * (Low + High);
        if (CiddorRefractivity(Middle) > Target)
            Low = Middle;
        else
            High = Middle;
    }
    return 0.5 * (Low + High);
}

void CompleteBand(TSpectralBand& Band) {
    double WeightSum = 0, RefractivitySum = 0;
    for (int i = Band.FirstSample; i < Band.EndSample; ++i) {
        WeightSum += SampleWeight(i);
        RefractivitySum += SampleWeight(i) * CiddorRefractivity(SpectrumWavelength(i));
    }
    Band.TraceWavelengthNm = WavelengthOfRefractivity(
        RefractivitySum / WeightSum, SpectrumWavelength(Band.FirstSample) - SpectrumStepNm / 2,
        SpectrumWavelength(Band.EndSample - 1) + SpectrumStepNm / 2);
    LimbDarkeningCoefficients(Band.TraceWavelengthNm, Band.Limb);
}

// E cmf 5 nm / (<I> Y_sun) of every sample: the disc centre's radiance per transmission.
struct TCentreWeights {
    double Weight[SpectrumCount][3];
};

TCentreWeights MakeCentreWeights() {
    TCentreWeights Result;
    const double Unit = ExtraterrestrialLuminance();
    for (int i = 0; i < SpectrumCount; ++i) {
        double A[6];
        LimbDarkeningCoefficients(SpectrumWavelength(i), A);
        const double Power = SolarIrradiance[i] * SpectrumStepNm / (DiscMeanIntensity(A) * Unit);
        for (int c = 0; c < 3; ++c)
            Result.Weight[i][c] = Power * CieMatching[i][c];
    }
    return Result;
}

const TCentreWeights& CentreWeights() {
    static const TCentreWeights Weights = MakeCentreWeights();
    return Weights;
}

// Cuts samples [First, End) into Count bands of about equal refractivity step, each
// boundary on the sample boundary nearest to its target, every band keeping a sample.
void CutEqualSteps(int First, int End, int Count, TSpectralBand* Band) {
    const double Top = BoundaryRefractivity(First);
    const double Step = (Top - BoundaryRefractivity(End)) / Count;
    for (int b = 1; b <= Count; ++b) {
        int Last = End;
        if (b < Count) {
            const double Target = Top - b * Step;
            Last = First + 1;
            const int LatestLast = End - (Count - b);
            while (Last < LatestLast && std::abs(BoundaryRefractivity(Last + 1) - Target) <
                                            std::abs(BoundaryRefractivity(Last) - Target))
                ++Last;
        }
        Band[b - 1].FirstSample = First;
        Band[b - 1].EndSample = Last;
        First = Last;
    }
}

}  // namespace

TSpectralBands MakeSpectralBandsOfCount(int RedBands, int BlueBands) {
    BlueBands = std::clamp(BlueBands, 1, FirstRedSample);
    RedBands = std::clamp(RedBands, 1, MaxSpectralBands - BlueBands);
    TSpectralBands Bands;
    Bands.Count = BlueBands + RedBands;
    CutEqualSteps(0, FirstRedSample, BlueBands, Bands.Band);
    CutEqualSteps(FirstRedSample, SpectrumCount, RedBands, Bands.Band + BlueBands);
    for (int b = 0; b < Bands.Count; ++b)
        CompleteBand(Bands.Band[b]);
    return Bands;
}

TSpectralBands MakeSpectralBands(double PixelAngle, double HorizonRefraction) {
    // Image shift over 480 ... 780 nm at the horizon: R_h (r(477.5) - r(782.5)) / r(590)
    const double Spread =
        HorizonRefraction *
        (BoundaryRefractivity(FirstRedSample) - BoundaryRefractivity(SpectrumCount)) /
        CiddorRefractivity(ReferenceWavelengthNm);
    // Clamped before the conversion, so that a zero or NaN pixel angle gives the most bands.
    const double Wanted = std::ceil(Spread / PixelAngle);
    const int RedBands = Wanted >= MinRedBands
                             ? static_cast<int>(std::min<double>(Wanted, MaxRedBands))
                             : (Wanted < MinRedBands ? MinRedBands : MaxRedBands);
    // A quarter as many below 480 nm: their images spread as far, but the sun is low
    // enough for that to show only where the blue has faded.
    return MakeSpectralBandsOfCount(RedBands, (RedBands + 3) / 4);
}

TXyz BandSunCentreXyz(const TSpectralBand& Band, const TSpectralDepths& Depths,
                      const TPathColumns& Path) {
    const TCentreWeights& Weights = CentreWeights();
    TXyz Result;
    for (int i = Band.FirstSample; i < Band.EndSample; ++i) {
        const double T = std::exp(-OpticalDepth(Depths, Path, i));
        Result.X += T * Weights.Weight[i][0];
        Result.Y += T * Weights.Weight[i][1];
        Result.Z += T * Weights.Weight[i][2];
    }
    return Result;
}

TXyz BandSunDiscXyz(const TSpectralBand& Band, const TSpectralDepths& Depths,
                    const TPathColumns& Path) {
    const double Unit = ExtraterrestrialLuminance();
    TXyz Result;
    for (int i = Band.FirstSample; i < Band.EndSample; ++i) {
        const double Power =
            std::exp(-OpticalDepth(Depths, Path, i)) * SolarIrradiance[i] * SpectrumStepNm / Unit;
        Result.X += Power * CieMatching[i][0];
        Result.Y += Power * CieMatching[i][1];
        Result.Z += Power * CieMatching[i][2];
    }
    return Result;
}

TSunRow MakeSunRow(const TSpectralBands& Bands, const TSpectralDepths& Depths,
                   const TPathColumns* Paths, const double* ArrivalElevation, double SunAltitude,
                   double SunRadius) {
    TSunRow Row;
    for (int b = 0; b < Bands.Count; ++b) {
        const double Offset = (ArrivalElevation[b] - SunAltitude) / SunRadius;
        if (!(Offset * Offset < 1)) {
            Row.OffsetSquared[b] = std::numeric_limits<double>::infinity();
            continue;
        }
        Row.OffsetSquared[b] = Offset * Offset;
        Row.Centre[b] = BandSunCentreXyz(Bands.Band[b], Depths, Paths[b]);
        Row.ReachSquared = std::max(Row.ReachSquared, 1 - Offset * Offset);
    }
    return Row;
}
