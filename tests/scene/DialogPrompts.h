// SPDX-License-Identifier: GPL-3.0-or-later
// The questions of a start as the input dialog shows them (UTF-8): the five yes/no
// questions, then the numbers of a scene at the sea.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string> QuestionPrompts = {
    "Soll farbig gezeichnet werden (j/n) ?",
    "Soll mit homogener Atmosphäre gerechnet werden (j/n) ?",
    "Soll der Untergang am Meer beobachtet werden (j/n) ?",
    "Soll der direkte Reflex gezeichnet werden (j/n) ?",
    "Soll das Schwert der Sonne gezeichnet werden (j/n) ?",
};
inline const std::vector<std::string> SeaNumberPrompts = {
    "Erdradius in km",
    "Temperatur in Grad Celsius",
    "Bodendruck in mbar",
    " Höhe des Beobachters über der Wasseroberfläche in m",
    " (geometrische) Höhe der Sonne in Grad ",
    " Maximalneigung der Wasseroberfläche in Grad",
    " Objektivbrennweite in mm: ",
};
