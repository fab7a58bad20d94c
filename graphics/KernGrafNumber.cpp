// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion of decimal texts to numbers. Free of Qt, so that the number input
// can be fuzzed on its own (tests/fuzz).
#include "graphics/KernGraf.h"

#include <locale.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// The C library's conversion in the "C" locale, whose decimal point is the point
// whatever locale Qt installs at start-up. It reads all the digits exactly and rounds
// once to the nearest extended number (halves to even), so a long mantissa with a
// compensating exponent keeps its value; beyond the extended range it gives
// +-infinity or 0. (std::from_chars leaves the value unset beyond the range.)
Extended ConvertNumber(const char* Number) {
    static const locale_t PointLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const int SavedErrno = errno;  // a result beyond the range sets ERANGE
    const Extended Value = strtold_l(Number, nullptr, PointLocale);
    errno = SavedErrno;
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

    // Digits, then optionally a point and digits. Either digit run may be missing, but
    // not both without a point ("e5" is no number); a point alone is 0.
    const std::size_t MantissaStart = i;
    bool MantissaDigits = false;
    for (; i < End && IsDigit(Text[i]); ++i)
        MantissaDigits = true;
    if (i == MantissaStart && Text[i] != '.') return FailAt(i);
    if (i < End && Text[i] == '.')
        for (++i; i < End && IsDigit(Text[i]); ++i)
            MantissaDigits = true;

    // Optionally E or e, a sign and at least one digit.
    if (i < End && (Text[i] == 'E' || Text[i] == 'e')) {
        ++i;
        if (i < End && (Text[i] == '+' || Text[i] == '-')) ++i;
        if (i == End || !IsDigit(Text[i])) return FailAt(i);
        while (i < End && IsDigit(Text[i]))
            ++i;
    }
    if (i != End) return FailAt(i);

    // The validated digits, point and exponent up to the text's end, read at once.
    if (MantissaDigits) Value = ConvertNumber(Text.c_str() + MantissaStart);
    if (Negative) Value = -Value;
}
