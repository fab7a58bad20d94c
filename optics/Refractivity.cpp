// SPDX-License-Identifier: GPL-3.0-or-later
// Refractivity of dry air: Ciddor's optical dispersion.
#include "optics/Refractivity.h"

namespace {

// Ciddor (1996) eq. (1), standard dry air with 450 ppm CO2: k0, k2 in 1/um^2, k1, k3 in
// 1/um^2 (times 1e-8 of refractivity).
constexpr Extended CiddorK0 = 238.0185L;
constexpr Extended CiddorK1 = 5792105;
constexpr Extended CiddorK2 = 57.362L;
constexpr Extended CiddorK3 = 167917;

}  // namespace

// 1e8 (n_s - 1) = k1 / (k0 - sigma^2) + k3 / (k2 - sigma^2), sigma = 1 / lambda in 1/um
// (P. E. Ciddor, Appl. Opt. 35, 1566-1573 (1996), eq. 1)
Extended StandardAirRefractivity(Extended Wavelength) {
    const Extended Sigma = 1e-6L / Wavelength;  // 1/um
    const Extended Sigma2 = Sigma * Sigma;
    return (CiddorK1 / (CiddorK0 - Sigma2) + CiddorK3 / (CiddorK2 - Sigma2)) * 1e-8L;
}

// n - 1 = (n_s - 1) (P / P_s) (T_s / T), the ideal gas's density against that of the
// standard air.
Extended OpticalRefractivity(Extended Wavelength, Extended Pressure, Extended Temperature) {
    return StandardAirRefractivity(Wavelength) * (Pressure / StandardAirPressure) *
           (StandardAirTemperature / Temperature);
}
