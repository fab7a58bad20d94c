// ModulGraf: the world coordinate window (a linear map per axis between a pixel
// viewport and world coordinates, world y upwards) and prompted input of numbers.
#pragma once

#include "geometry/Extended.h"
#include "optics/WorldWindow.h"

#include <string>

extern TWorldWindow WorldWindow;  // the surface's; the routines below work on it

void SetViewport(int Left, int Right, int Top, int Bottom);
void SetWorldWindow(Extended Left, Extended Right, Extended Bottom, Extended Top);
int WorldToPixelX(Extended X);  // nearest column, halves to even; 2147483647 when out of range
int WorldToPixelY(Extended Y);
Extended PixelToWorldX(int Column);
Extended PixelToWorldY(int Row);

// Reads Text as a number in StrToReal's syntax, a decimal comma read as a point; false
// when it does not read (Value is then undefined).
bool ReadReal(const std::string& Text, Extended& Value);
// Asks until Answer converts to a number (commas read as points); Answer keeps the
// text as typed.
void InputReal(const std::string& Prompt, std::string& Answer, Extended& Value);
