// The atmosphere: pressure and refractive index of dry air against height.
// Heights in m above the ground (distance EarthRadius from the earth's centre).
#pragma once

#include "geometry/Extended.h"

#include <stdexcept>

extern Extended EarthRadius;        // m, entered in km
extern Extended Temperature;        // K, entered in degrees Celsius, the same at all heights
extern Extended GroundPressure;     // Pa, entered in mbar
extern bool HomogeneousAtmosphere;  // true: constant density up to AtmosphereTop
extern Extended AtmosphereTop;      // m, where ray stepping ends
extern Extended MolarVolume;        // m^3/mol at the ground
extern Extended PressureDecay;      // 1/m, inverse scale height

// Thrown by DeriveAtmosphereConstants for a temperature or pressure that is not a
// positive finite number; what() is a German text (UTF-8) for the user.
struct AtmosphereError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Sets AtmosphereTop, MolarVolume and PressureDecay from Temperature,
// GroundPressure and HomogeneousAtmosphere.
void DeriveAtmosphereConstants();
// Pa at height h (m); negative heights give more than GroundPressure.
Extended PressureAt(Extended h);
// n at height h (m), n - 1 = 77.6e-6 * P[hPa] / T.
Extended RefractiveIndexAt(Extended h);
