// SPDX-License-Identifier: GPL-3.0-or-later
// ModulGraf: the world coordinate window of the surface (optics/WorldWindow.h holds its
// arithmetic).
#include "graphics/ModulGraf.h"

TWorldWindow WorldWindow;

void SetViewport(int Left, int Right, int Top, int Bottom) {
    SetViewport(WorldWindow, Left, Right, Top, Bottom);
}

void SetWorldWindow(Extended Left, Extended Right, Extended Bottom, Extended Top) {
    SetWorldWindow(WorldWindow, Left, Right, Bottom, Top);
}

int WorldToPixelX(Extended X) {
    return WorldToPixelX(WorldWindow, X);
}

int WorldToPixelY(Extended Y) {
    return WorldToPixelY(WorldWindow, Y);
}

Extended PixelToWorldX(int Column) {
    return PixelToWorldX(WorldWindow, Column);
}

Extended PixelToWorldY(int Row) {
    return PixelToWorldY(WorldWindow, Row);
}
