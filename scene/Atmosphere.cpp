#include "scene/Atmosphere.h"
