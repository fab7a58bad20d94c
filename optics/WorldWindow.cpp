// SPDX-License-Identifier: GPL-3.0-or-later
// The world coordinate window, in extended precision.
#include "optics/WorldWindow.h"

#include <cmath>

namespace {

// Nearest integer, halves to even; 2147483647 for values that do not fit (and for
// values that are not numbers), whatever their sign.
int GuardedPixel(Extended V) {
    if (!(std::fabs(V) < 2147483647.0L)) return 2147483647;
    return int(std::nearbyint(V));
}

}  // namespace

void SetViewport(TWorldWindow& W, int Left, int Right, int Top, int Bottom) {
    W.ViewportLeft = Left;
    W.ViewportRight = Right;
    W.ViewportTop = Top;
    W.ViewportBottom = Bottom;
}

void SetWorldWindow(TWorldWindow& W, Extended Left, Extended Right, Extended Bottom, Extended Top) {
    W.WorldLeft = Left;
    W.WorldRight = Right;
    W.WorldBottom = Bottom;
    W.WorldTop = Top;
    // Pixels per world unit; the pixel differences are taken as integers first.
    W.ScaleX = Extended(static_cast<long long>(W.ViewportRight) - W.ViewportLeft) /
               (W.WorldRight - W.WorldLeft);
    W.ScaleY = Extended(static_cast<long long>(W.ViewportBottom) - W.ViewportTop) /
               (W.WorldTop - W.WorldBottom);
}

int WorldToPixelX(const TWorldWindow& W, Extended X) {
    return GuardedPixel((X - W.WorldLeft) * W.ScaleX + W.ViewportLeft);
}

int WorldToPixelY(const TWorldWindow& W, Extended Y) {
    return GuardedPixel((W.WorldTop - Y) * W.ScaleY + W.ViewportTop);
}

Extended PixelToWorldX(const TWorldWindow& W, int Column) {
    return Extended(static_cast<long long>(Column) - W.ViewportLeft) / W.ScaleX + W.WorldLeft;
}

Extended PixelToWorldY(const TWorldWindow& W, int Row) {
    return Extended(static_cast<long long>(W.ViewportTop) - Row) / W.ScaleY + W.WorldTop;
}
