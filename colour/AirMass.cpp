// SPDX-License-Identifier: GPL-3.0-or-later
// Kasten & Young's air mass and the straight-line air masses of the checks.
#include "colour/AirMass.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegreesPerRadian = 180 / Pi;

}  // namespace

double KastenYoungAirMass(double ApparentZenithAngle) {
    // m = 1 / [cos Z + 0.50572 (96.07995 - Z)^-1.6364]   (Kasten & Young 1989, Z in degrees)
    const double Degrees = ApparentZenithAngle * DegreesPerRadian;
    return 1 / (std::cos(ApparentZenithAngle) + 0.50572 * std::pow(96.07995 - Degrees, -1.6364));
}

double ExponentialLayerAirMass(double ZenithAngle, double ScaleHeight, double EarthRadius) {
    // Up to 40 scale heights, where the density has fallen to 4e-18.
    return StraightLineColumn(ZenithAngle, EarthRadius, 0, 40 * ScaleHeight,
                              [ScaleHeight](double h) { return std::exp(-h / ScaleHeight); }) /
           ScaleHeight;
}

double HorizontalChapman(double EarthRadius, double ScaleHeight) {
    // x e^x K_1(x) = sqrt(pi x / 2) [1 + (mu - 1)/(8x) + (mu - 1)(mu - 9)/(2! (8x)^2) + ...],
    // mu = 4 nu^2 = 4   (Abramowitz & Stegun 9.7.2)
    const double x = EarthRadius / ScaleHeight;
    double Term = 1, Sum = 1;
    for (int k = 1; k <= 8; ++k) {
        const double Odd = 2 * k - 1;
        Term *= (4 - Odd * Odd) / (k * 8 * x);
        Sum += Term;
    }
    return std::sqrt(Pi * x / 2) * Sum;
}

double OzoneLayerAirMass(double ZenithAngle, double EarthRadius) {
    const double Top = OzoneProfileHeight[OzoneProfilePoints - 1];
    return StraightLineColumn(ZenithAngle, EarthRadius, 0, Top, OzoneShapeAt);
}

TPathColumns StraightLineColumns(const TExtinctionParameters& Air, double ApparentZenithAngle,
                                 double EarthRadius) {
    TPathColumns Path;
    Path.AirMolecules = KastenYoungAirMass(ApparentZenithAngle) * StandardVerticalAirColumn;
    Path.AerosolPath =
        ExponentialLayerAirMass(ApparentZenithAngle, Air.AerosolScaleHeight, EarthRadius) *
        Air.AerosolScaleHeight;
    Path.OzoneAirMass = OzoneLayerAirMass(ApparentZenithAngle, EarthRadius);
    return Path;
}
