// SPDX-License-Identifier: GPL-3.0-or-later
// The glitter path: a point of a flat, wavy sea sends sunlight to the eye when a
// wave facet tilted by at most MaxWaveSlope mirrors some point of the sun's rim
// towards the observer. Frame: origin at the observer's foot point on the water, X to
// the right of the picture, Y towards the sun's azimuth, Z up; lengths in metres.
#include "graphics/KernGraf.h"
#include "graphics/ModulGraf.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Distance (m) of the point seen along a line of sight exactly at the horizon.
constexpr Extended FarDistance = 1e10L;
// The sampling step along the sun's rim: 5 degrees in radians.
constexpr Extended RimStep = 0.08726646259971647885L;

// The pixel (Column, Row) shows a sea point whose required facet tilt is within
// the maximum wave slope.
bool Glittering(int Column, int Row) {
    Extended Lateral, Distance;
    SeaPoint(Lateral, Distance, PixelToWorldX(Column), PixelToWorldY(Row));
    return RequiredWaveSlope(Lateral, Distance) <= Scene.MaxWaveSlope;
}

}  // namespace

void SeaPoint(Extended& Lateral, Extended& Distance, Extended SightAzimuth,
              Extended SightElevation) {
    if (SightElevation == 0) {
        Lateral = 0;
        Distance = FarDistance;
        return;
    }
    // The line of sight from the eye at height h meets the water at h / tan(-elevation).
    Distance = -Scene.ObserverPosition.Z / SafeTan(SightElevation);
    Lateral = SafeTan(SightAzimuth) * Distance;
}

Extended RequiredWaveSlope(Extended Lateral, Extended Distance) {
    const Extended r = View.SunRadiusAngle;
    TVector P;
    SetVector(P, Lateral, Distance, 0);
    // Unit vector from the surface point to the eye.
    TVector O;
    SubVectors(Scene.ObserverPosition, P, O);
    Normalize(O);
    // The sun's rim: S + r (U1 cos phi + U2 sin phi), with U1 normal to the plane of
    // sun and eye and U2 in that plane, both perpendicular to S.
    TVector S = View.SunDirection;
    ScaleVector(S, sqrtl(1 - r * r));
    TVector U1;
    CrossProduct(S, O, U1);
    Normalize(U1);
    ScaleVector(U1, r);
    TVector U2;
    CrossProduct(U1, S, U2);
    Normalize(U2);
    ScaleVector(U2, r);

    // The smallest facet tilt over the rim, stopped once the tilt rises again after
    // it has fallen below every earlier sample.
    Extended Best = Pi;
    Extended BestSeen = 0;
    Extended Previous = 0;
    bool Falling = false;
    Extended Phi = 0;
    while (Phi < TwoPi) {
        TVector A = U1;
        ScaleVector(A, cosl(Phi));
        TVector B = U2;
        ScaleVector(B, sinl(Phi));
        TVector Rim;
        AddVectors(A, B, Rim);
        TVector D;
        AddVectors(S, Rim, D);
        // The facet that mirrors light from D into O has the normal of O + D; its tilt
        // from the horizontal is the angle of that normal from +Z.
        TVector N;
        AddVectors(O, D, N);
        Normalize(N);
        const Extended t = ArcCos(N.Z);
        if (t < BestSeen) Falling = true;
        if (Falling && t > Previous) break;
        if (t < Best) {
            Best = t;
            BestSeen = t;
        }
        Previous = t;
        Phi = Phi + RimStep;
    }
    return Best;
}

std::vector<TGlitterLine> GlitterPathLines() {
    std::vector<TGlitterLine> Lines;
    // The path never rises above the horizon row; rows above the surface's top row
    // cannot be seen, so the walk ends there too.
    const int TopLimit = std::max(View.HorizonRow, -1);
    int Column = View.CentreColumn;
    int Row = View.ViewBottom;
    // Climb the centre column from the nearest water to the first glittering pixel.
    while (Row > TopLimit && !Glittering(Column, Row))
        --Row;
    while (Row > TopLimit && Glittering(Column, Row)) {
        // Widen to the first column on the left that does not glitter.
        while (Column > View.ViewLeft && Glittering(Column, Row))
            --Column;
        Lines.push_back({Row, Column, MirrorPixel(View.CentreColumn, Column)});
        --Row;
        // Narrow: on the next row up, back to the first glittering column.
        while (Column < View.CentreColumn && !Glittering(Column, Row))
            ++Column;
    }
    return Lines;
}

void DrawGlitterPath() {
    for (const TGlitterLine& Path : GlitterPathLines())
        Line(Path.From, Path.Row, Path.To, Path.Row, View.SunColour);
}
