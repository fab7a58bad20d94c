// ModulGraf: the world coordinate window, a linear map per axis between the pixel
// viewport and world coordinates (world y upwards), in extended precision.
#include "graphics/ModulGraf.h"

#include <cmath>

int ViewportLeft = 0, ViewportRight = 0, ViewportTop = 0, ViewportBottom = 0;
Extended WorldLeft = 0, WorldRight = 0, WorldBottom = 0, WorldTop = 0;
Extended ScaleX = 0, ScaleY = 0;

namespace {

// Nearest integer, halves to even; 2147483647 for values that do not fit (and for
// values that are not numbers), whatever their sign.
int GuardedPixel(Extended V) {
    if (!(std::fabs(V) < 2147483647.0L)) return 2147483647;
    return int(std::nearbyint(V));
}

}  // namespace

void SetViewport(int Left, int Right, int Top, int Bottom) {
    ViewportLeft = Left;
    ViewportRight = Right;
    ViewportTop = Top;
    ViewportBottom = Bottom;
}

void SetWorldWindow(Extended Left, Extended Right, Extended Bottom, Extended Top) {
    WorldLeft = Left;
    WorldRight = Right;
    WorldBottom = Bottom;
    WorldTop = Top;
    // Pixels per world unit; the pixel differences are taken as integers first.
    ScaleX =
        Extended(static_cast<long long>(ViewportRight) - ViewportLeft) / (WorldRight - WorldLeft);
    ScaleY =
        Extended(static_cast<long long>(ViewportBottom) - ViewportTop) / (WorldTop - WorldBottom);
}

int WorldToPixelX(Extended X) {
    return GuardedPixel((X - WorldLeft) * ScaleX + ViewportLeft);
}

int WorldToPixelY(Extended Y) {
    return GuardedPixel((WorldTop - Y) * ScaleY + ViewportTop);
}

Extended PixelToWorldX(int Column) {
    return Extended(static_cast<long long>(Column) - ViewportLeft) / ScaleX + WorldLeft;
}

Extended PixelToWorldY(int Row) {
    return Extended(static_cast<long long>(ViewportTop) - Row) / ScaleY + WorldTop;
}
