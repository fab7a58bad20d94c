// SPDX-License-Identifier: GPL-3.0-or-later
// The one floating type of the optics: x87 extended precision.
#pragma once

#include <limits>

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the optics needs the x87 extended format (64-bit mantissa)");
