// SPDX-License-Identifier: GPL-3.0-or-later
// The tracer's path columns in the units of the colours, and the rays of the bands.
#include "colour/TracedColumns.h"

#include "optics/Refractivity.h"

#include <cmath>

namespace {

// J/K, the Boltzmann constant (SI 2019, exact).
constexpr Extended Boltzmann = 1.380649e-23L;
// Turns the bands' nanometres into the metres OpticalRefractivity takes: 590 nm / 1e9 = 590e-9 m.
constexpr Extended NanometresPerMetre = 1e9L;
// Elevation of the vertical ray, the denominator of the relative air mass.
constexpr Extended QuarterTurn = 1.570796326794896619L;  // rad

std::vector<TShapePoint> MakeOzoneShapePoints() {
    std::vector<TShapePoint> Points;
    for (int i = 0; i < OzoneProfilePoints; ++i)
        Points.push_back({static_cast<Extended>(OzoneProfileHeight[i]),
                          static_cast<Extended>(OzoneProfileShape[i])});
    return Points;
}

}  // namespace

const std::vector<TShapePoint>& OzoneShapePoints() {
    // Built once, on the first call; C++ makes other threads wait for that initialisation, which
    // matters because rows are traced concurrently. The vector lives until the program ends, so
    // BandRequest can hand out its address.
    static const std::vector<TShapePoint> Points = MakeOzoneShapePoints();
    return Points;
}

// For example, 101325 Pa and 288.15 K give about 2.547e25 molecules per m^3.
Extended SurfaceNumberDensity(const TProfileAtmosphere& Atmosphere) {
    // n = P / (k T), the ideal gas
    return Atmosphere.SurfacePressure / (Boltzmann * Atmosphere.SurfaceTemperature);
}

TPathColumns PathColumnsOf(const TProfileAtmosphere& Atmosphere, const TTraceResult& Result) {
    TPathColumns Path;
    // Metres at surface density times molecules per m^3 gives molecules per m^2; the product is
    // formed in Extended and only then narrowed.
    Path.AirMolecules = static_cast<double>(Result.AirColumn * SurfaceNumberDensity(Atmosphere));
    Path.AerosolPath = static_cast<double>(Result.AerosolColumn);
    Path.OzoneAirMass = static_cast<double>(Result.OzoneColumn);
    return Path;
}

TBandTraces MakeBandTraces(const TSpectralBands& Bands, const TProfileAtmosphere& Atmosphere,
                           const TExtinctionParameters& Air, Extended ObserverHeight,
                           TSurface Surface) {
    TBandTraces Traces;
    Traces.Count = Bands.Count;
    // Entries from Bands.Count on keep their zero, so a band index must stay below Traces.Count.
    for (int b = 0; b < Bands.Count; ++b)
        Traces.Refractivity[b] = OpticalRefractivity(
            static_cast<Extended>(Bands.Band[b].TraceWavelengthNm) / NanometresPerMetre,
            Atmosphere.SurfacePressure, Atmosphere.SurfaceTemperature);
    Traces.ObserverHeight = ObserverHeight;
    Traces.Surface = Surface;
    Traces.AerosolScaleHeight = Air.AerosolScaleHeight;
    return Traces;
}

TTraceRequest BandRequest(const TBandTraces& Traces, int Band, Extended Elevation, bool Columns) {
    TTraceRequest Request;
    Request.ObserverHeight = Traces.ObserverHeight;
    Request.Elevation = Elevation;
    Request.Refractivity = Traces.Refractivity[Band];
    Request.Surface = Traces.Surface;
    Request.Columns = Columns;
    Request.AerosolScaleHeight = Traces.AerosolScaleHeight;
    // The ozone shape goes along only when columns are wanted; the pointer refers to the static
    // table, so the request may be copied freely.
    Request.Ozone = Columns ? &OzoneShapePoints() : nullptr;
    return Request;
}

Extended SurfaceIncidenceAngle(const TProfileAtmosphere& Atmosphere, Extended Refractivity,
                               const TTraceResult& Result) {
    // sin z = K / (n0 R) at the surface, n0 = 1 + N0 (the density ratio there is 1)
    const Extended SinZ = Result.Invariant / ((1 + Refractivity) * Atmosphere.EarthRadius);
    // Rounding can lift the sine of a grazing ray just above 1, where asinl returns NaN; the cap
    // turns that into a quarter turn.
    return asinl(fminl(1, SinZ));
}

Extended TracedAirMass(const TProfileAtmosphere& Atmosphere, Extended Refractivity,
                       Extended ObserverHeight, Extended Elevation) {
    // One request serves both traces, so they differ in elevation alone. The column's unit cancels
    // in the ratio, which needs no number density and is 1 for Elevation = QuarterTurn.
    TTraceRequest Request;
    Request.ObserverHeight = ObserverHeight;
    Request.Refractivity = Refractivity;
    Request.Columns = true;
    TTraceResult Slant, Vertical;
    Request.Elevation = Elevation;
    TraceProfileRay(Atmosphere, Request, Slant);
    Request.Elevation = QuarterTurn;
    TraceProfileRay(Atmosphere, Request, Vertical);
    return Slant.AirColumn / Vertical.AirColumn;
}
