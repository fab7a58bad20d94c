#include "geometry/Mathe.h"
