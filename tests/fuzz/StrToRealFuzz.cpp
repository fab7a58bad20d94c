// libFuzzer target of the number conversion: on any bytes it must not crash, stay
// clean under AddressSanitizer and UndefinedBehaviorSanitizer, take exactly the texts
// of the reference syntax, refuse the others at the reference position, and give a
// taken text the value the C library reads. Built and run by scripts/fuzz.sh.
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
    // The reference's regular expressions recurse on long texts; the dialogue's texts
    // are short.
    if (Size > 256) return -1;
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    Extended Value = 0;
    int ErrorPos = -1;
    StrToReal(Text, Value, ErrorPos);
    const int Expected = number_syntax::ErrorPos(Text);
    if (ErrorPos != Expected) Fail(Text, "wrong ErrorPos", ErrorPos, Expected);
    if (ErrorPos == 0) {
        if (std::isnan(Value)) Fail(Text, "not a number", 0, 0);
        long double Reference = 0;
        if (number_syntax::ReferenceValue(Text, Reference) &&
            (std::signbit(Value) != std::signbit(Reference) ||
             std::fabs(Value - Reference) > 1e-17L * std::fabs(Reference)))
            Fail(Text, "wrong value", 0, 0);
    }
    return 0;
}
