#include "scene/Scene.h"

std::string ImageBaseNameOf(const std::string& ExecutablePath) { return ExecutablePath; }
void InitDefaults() {}
void ListHelpText() {}
void SceneStart() {}
