#include "scene/Scene.h"

void SceneStep() {}
