#include "scene/Scene.h"

void DrawScene() {}
void DrawBackground() {}
void DrawSunDisc(bool, int, int, int, int, int) {}
void FillSunShape(int, int, int, int, Extended, Extended) {}
