// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of the number conversion: on any bytes it must not crash, stay
// clean under AddressSanitizer and UndefinedBehaviorSanitizer, take exactly the texts
// of the reference syntax, refuse the others at the reference position, and give a
// taken text the nearest extended number as the reference's exact arithmetic finds it.
// Built and run by scripts/fuzz.sh (inputs of up to 4096 bytes).
#include "graphics/KernGraf.h"
#include "tests/support/NumberSyntax.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

[[noreturn]] void Fail(const std::string& Text, const char* What, int Got, int Expected) {
    std::fprintf(stderr, "StrToReal: %s (got %d, reference %d) for %zu bytes:", What, Got, Expected,
                 Text.size());
    for (unsigned char C : Text)
        std::fprintf(stderr, " %02X", C);
    std::fprintf(stderr, "\n");
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    Extended Value = 0;
    int ErrorPos = -1;
    StrToReal(Text, Value, ErrorPos);
    const int Expected = number_syntax::ErrorPos(Text);
    if (ErrorPos != Expected) Fail(Text, "wrong ErrorPos", ErrorPos, Expected);
    if (ErrorPos == 0) {
        // The nearest extended number, to the bit and the sign of a zero.
        const long double Reference = number_syntax::ReferenceValue(Text);
        if (!(Value == Reference) || std::signbit(Value) != std::signbit(Reference))
            Fail(Text, "wrong value", 0, 0);
    }
    return 0;
}
