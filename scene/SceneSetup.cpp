#include "scene/Scene.h"

void SetUpScene() {}
