#include "scene/Scene.h"

void DrawAnnotations() {}
