#include "scene/RayStepping.h"
