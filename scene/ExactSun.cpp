#include "scene/Scene.h"

void DrawExactSun(int, int) {}
