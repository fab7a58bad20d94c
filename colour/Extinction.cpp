// SPDX-License-Identifier: GPL-3.0-or-later
// Rayleigh, aerosol and ozone optical depths from the traced path columns.
#include "colour/Extinction.h"

#include <cmath>

namespace {

constexpr double Avogadro = 6.02214076e23;        // 1/mol
constexpr double StandardPressure = 101325;       // Pa
constexpr double StandardMolarMass = 28.9644e-3;  // kg/mol, US Standard Atmosphere 1976
constexpr double StandardGravity = 9.80665;       // m/s^2
constexpr double SquareCmInSquareM = 1e-4;

}  // namespace

const double StandardVerticalAirColumn =
    StandardPressure * Avogadro / (StandardMolarMass * StandardGravity);

double RayleighCrossSection(double WavelengthNm) {
    const double L = WavelengthNm / 1000;  // um
    const double L2 = L * L;
    // sigma = 1e-28 cm^2 (1.0455996 - 341.29061 l^-2 - 0.90230850 l^2)
    //                  / (1 + 0.0027059889 l^-2 - 85.968563 l^2)   (Bodhaine et al. 1999, eq. 29)
    const double Ratio =
        (1.0455996 - 341.29061 / L2 - 0.90230850 * L2) / (1 + 0.0027059889 / L2 - 85.968563 * L2);
    return Ratio * 1e-28 * SquareCmInSquareM;
}

double AerosolVerticalDepth(const TExtinctionParameters& Air, double WavelengthNm) {
    // Angstrom's law: tau_a(lambda) = tau_a(500 nm) (lambda / 500 nm)^-alpha
    return Air.AerosolDepth500 * std::pow(WavelengthNm / 500, -Air.AngstromExponent);
}

TSpectralDepths MakeSpectralDepths(const TExtinctionParameters& Air) {
    TSpectralDepths Depths;
    for (int i = 0; i < SpectrumCount; ++i) {
        const double Lambda = SpectrumWavelength(i);
        Depths.PerAirMolecule[i] = RayleighCrossSection(Lambda);
        Depths.PerAerosolPath[i] = AerosolVerticalDepth(Air, Lambda) / Air.AerosolScaleHeight;
        Depths.PerOzoneAirMass[i] =
            OzoneCrossSectionCm2[i] * SquareCmInSquareM * Air.OzoneColumnDu * DobsonUnit;
    }
    return Depths;
}

void PathTransmission(const TSpectralDepths& Depths, const TPathColumns& Path,
                      double Transmission[SpectrumCount]) {
    for (int i = 0; i < SpectrumCount; ++i)
        Transmission[i] = std::exp(-OpticalDepth(Depths, Path, i));
}

// The tent's peak is 1 / 15 km, so that its area (15 km times the peak) is 1.
const double OzoneProfileHeight[OzoneProfilePoints] = {0, 10000, 25000, 40000};
const double OzoneProfileShape[OzoneProfilePoints] = {0, 0, 1.0 / 15000, 0};

double OzoneShapeAt(double Height) {
    if (Height <= OzoneProfileHeight[0] || Height >= OzoneProfileHeight[OzoneProfilePoints - 1])
        return 0;
    int i = 1;
    while (Height > OzoneProfileHeight[i])
        ++i;
    const double t =
        (Height - OzoneProfileHeight[i - 1]) / (OzoneProfileHeight[i] - OzoneProfileHeight[i - 1]);
    return OzoneProfileShape[i - 1] + t * (OzoneProfileShape[i] - OzoneProfileShape[i - 1]);
}
