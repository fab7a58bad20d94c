#include "scene/Scene.h"

bool RayTurnsBack(Extended) { return false; }
Extended FindApparentHorizon() { return 0; }
void FindSunLimbs(int, Extended) {}
