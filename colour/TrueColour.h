// SPDX-License-Identifier: GPL-3.0-or-later
// The colour physics of a true-colour picture in one include, and the order in which the
// per-row picture uses it. All of it is plain C++ in double precision, free of Qt.
//
// Once per picture (focal length f, the sun at geometric altitude a, radius r, in rad):
//   const TExtinctionParameters Air{...};                 // the user's turbidity and ozone
//   const TSpectralDepths Depths = MakeSpectralDepths(Air);
//   const TSpectralBands Bands = MakeSpectralBands(RowAngle, HorizonRefraction);
//   const TSky Sky = MakeSky(Air, a, ObserverHeight, EarthRadius);
// Per row: trace the row's elevation at Bands.Band[b].TraceWavelengthNm for every band b,
// collecting the path columns (TPathColumns: air molecules, aerosol path, ozone air mass)
// and the arrival elevation E_b; then
//   const TSunRow Sun = MakeSunRow(Bands, Depths, Paths, Arrivals, a, r);
//   const TSkyRow SkyLight = SkyRow(Sky, Elevation);     // the sky is smooth in elevation
// The exposure: ExposureScaleForPeak of the brightest row's sum of Sun.Centre (a camera
// metering on the sun), or FixedExposureScale(Stops) for a series; MakeExposure(Scale).
// Per pixel at azimuth phi from the sun's:
//   sun:  SunRowPixelXyz(Bands, Sun, (phi cos a / r)^2) while that is below Sun.ReachSquared,
//   sky:  SkyPixelXyz(Sky, SkyLight, CosScatteringAngle(Elevation, phi, a)),
//   sea:  WaterReflectance(pi/2 - d) times the sky at the mirrored elevation d, and the sun's
//         reflection from the rays that the tracer reflects at the sea;
// then XyzToSrgb8(Exposure, Xyz) for the 8-bit colour.
#pragma once

#include "colour/AirMass.h"
#include "colour/Extinction.h"
#include "colour/Sky.h"
#include "colour/Srgb.h"
#include "colour/SunLight.h"
#include "colour/WavelengthBands.h"
