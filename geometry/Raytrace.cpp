#include "geometry/Raytrace.h"
