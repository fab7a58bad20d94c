#include "shell/FensterGraf.h"
