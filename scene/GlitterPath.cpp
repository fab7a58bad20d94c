#include "scene/Scene.h"

void SeaPoint(Extended&, Extended&, Extended, Extended) {}
Extended RequiredWaveSlope(Extended, Extended) { return 0; }
void DrawGlitterPath() {}
