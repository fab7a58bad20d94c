// The seven numbers of a start: their conversions into the units of the optics and
// the values that cannot be computed with. The dialogue and the series tool share them.
#include "graphics/ModulGraf.h"
#include "scene/Scene.h"

#include <cmath>

namespace {

constexpr Extended CelsiusZero = 273.15L;  // K at 0 degrees Celsius

Extended KilometresToMetres(Extended Km) {
    return Km * 1000;
}
Extended CelsiusToKelvin(Extended Celsius) {
    return Celsius + CelsiusZero;
}
Extended MbarToPa(Extended Mbar) {
    return Mbar * 100;
}
Extended DegreesToRadians(Extended Degrees) {
    return Degrees * DegreeFactor;
}
Extended Unchanged(Extended Value) {
    return Value;
}

}  // namespace

// An earth of a million km (larger than the sun) and a lens of 100 m bound what the
// searches get through in seconds; far beyond them a step's rise is lost in rounding
// and the rows no longer fit the screen's integers.
const TNumberRule EarthRadiusRule{"Der Erdradius", "Der Erdradius muss größer als 0 km sein",
                                  KilometresToMetres, 1e9L,
                                  "Der Erdradius darf höchstens 1000000 km betragen"};
const TNumberRule TemperatureRule{
    "Die Temperatur", "Die Temperatur muss über dem absoluten Nullpunkt von -273,15 °C liegen",
    CelsiusToKelvin};
const TNumberRule GroundPressureRule{"Der Bodendruck", "Der Bodendruck muss größer als 0 mbar sein",
                                     MbarToPa};
const TNumberRule ObserverHeightRule{"Die Höhe des Beobachters", nullptr, Unchanged};
const TNumberRule SunAltitudeRule{"Die Höhe der Sonne", nullptr, DegreesToRadians};
const TNumberRule MaxWaveSlopeRule{"Die Maximalneigung", nullptr, DegreesToRadians};
const TNumberRule FocalLengthRule{"Die Brennweite", "Die Brennweite muss größer als 0 mm sein",
                                  Unchanged, 1e5L,
                                  "Die Brennweite darf höchstens 100000 mm betragen"};

std::string NumberRefusal(const TNumberRule& Rule, Extended Value, const std::string& Text) {
    const std::string Typed = ShownInput(Text);
    // Below 0 the rule's own sentence says it best, where it has one.
    if (Rule.PositiveRule != nullptr && !(Value > 0))
        return std::string(Rule.PositiveRule) + ": " + Typed;
    if (!std::isfinite(Value))
        return std::string(Rule.Subject) + (Value > 0 ? " ist zu gro\xC3\x9F" : " ist zu klein") +
               ", um damit zu rechnen: " + Typed;
    if (Rule.LargestRule != nullptr && Value > Rule.Largest)
        return std::string(Rule.LargestRule) + ": " + Typed;
    return {};
}
