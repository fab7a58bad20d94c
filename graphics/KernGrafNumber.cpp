// The conversion of decimal texts to numbers. Free of Qt, so that the number input
// can be fuzzed on its own (tests/fuzz).
#include "graphics/KernGraf.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// 10^N (N >= 0): exact up to 10^27, which the 64-bit mantissa holds.
Extended TenToThe(int N) {
    if (N > 27) return powl(10.0L, Extended(N));
    Extended Power = 1;
    for (int i = 0; i < N; ++i)
        Power *= 10;
    return Power;
}

// Value * 10^Power. Mantissas built from digits lie in [1, 1.2e4932] (or are 0 or
// inf), so powers beyond +-20000 change nothing but give 0 or inf; the steps of at
// most 4000 stay inside the extended range.
Extended ScaleByTen(Extended Value, long long Power) {
    constexpr long long Limit = 20000, Step = 4000;
    Power = std::clamp(Power, -Limit, Limit);
    while (Power > 0) {
        const long long N = std::min(Power, Step);
        Value *= TenToThe(int(N));
        Power -= N;
    }
    while (Power < 0) {
        const long long N = std::min(-Power, Step);
        Value /= TenToThe(int(N));
        Power += N;
    }
    return Value;
}

}  // namespace

void StrToReal(const std::string& Text, Extended& Value, int& ErrorPos) {
    const std::size_t End = Text.size();
    std::size_t i = 0;
    Value = 0;
    ErrorPos = 0;
    auto FailAt = [&](std::size_t Index) {
        ErrorPos = int(std::min<std::size_t>(Index + 1, 0x7FFFFFFF));
    };

    while (i < End && Text[i] == ' ')
        ++i;
    bool Negative = false;
    if (i < End && (Text[i] == '+' || Text[i] == '-')) Negative = Text[i++] == '-';
    if (i == End) return FailAt(End);

    // Digits, then optionally a point and digits: value * 10 + digit for each.
    // Either digit run may be missing, but not both without a point ("e5" is no number).
    Extended Mantissa = 0;
    long long FractionDigits = 0;
    const std::size_t MantissaStart = i;
    for (; i < End && IsDigit(Text[i]); ++i)
        Mantissa = Mantissa * 10 + (Text[i] - '0');
    if (i == MantissaStart && Text[i] != '.') return FailAt(i);
    if (i < End && Text[i] == '.')
        for (++i; i < End && IsDigit(Text[i]); ++i, ++FractionDigits)
            Mantissa = Mantissa * 10 + (Text[i] - '0');

    // Optionally E or e, a sign and at least one digit.
    long long Exponent = 0;
    if (i < End && (Text[i] == 'E' || Text[i] == 'e')) {
        ++i;
        bool NegativeExponent = false;
        if (i < End && (Text[i] == '+' || Text[i] == '-')) NegativeExponent = Text[i++] == '-';
        if (i == End || !IsDigit(Text[i])) return FailAt(i);
        constexpr long long Saturation = 1000000000;  // far beyond any finite result
        for (; i < End && IsDigit(Text[i]); ++i)
            if (Exponent < Saturation) Exponent = Exponent * 10 + (Text[i] - '0');
        if (NegativeExponent) Exponent = -Exponent;
    }
    if (i != End) return FailAt(i);

    Value = ScaleByTen(Mantissa, Exponent - FractionDigits);
    if (Negative) Value = -Value;
}
