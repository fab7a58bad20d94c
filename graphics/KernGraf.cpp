#include "graphics/KernGraf.h"
