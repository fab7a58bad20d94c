// An independent reference of the decimal number syntax that the number input takes:
// blanks, an optional sign, digits with an optional point and digits (one of the two
// digit runs may be missing; a point alone is a number), an optional exponent of E or
// e, an optional sign and at least one digit, and nothing after it. Written with
// regular expressions, apart from the converter it checks.
#pragma once

#include <locale.h>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

namespace number_syntax {

// The whole text is a number.
inline bool Accepted(const std::string& Text) {
    static const std::regex Number(R"(^ *[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]*)([eE][+-]?[0-9]+)?$)",
                                   std::regex::nosubs | std::regex::optimize);
    return std::regex_match(Text, Number);
}

// The text can still be continued to a number: every prefix of a number, and only
// those.
inline bool Continuable(const std::string& Text) {
    static const std::regex Prefix(R"(^ *[+-]?(([0-9]+(\.[0-9]*)?|\.[0-9]*)([eE][+-]?[0-9]*)?)?$)",
                                   std::regex::nosubs | std::regex::optimize);
    return std::regex_match(Text, Prefix);
}

// 0 for a number, else the 1-based position of the first character that cannot be
// taken: the first character after the longest prefix that can still become a number,
// or the position after the end when the whole text can (it stops too early).
inline int ErrorPos(const std::string& Text) {
    if (Accepted(Text)) return 0;
    // Every prefix of a continuable text is continuable (the empty text is): halve the
    // span between the longest known continuable length and the shortest known other.
    std::size_t Taken = 0, Refused = Text.size() + 1;
    while (Refused - Taken > 1) {
        const std::size_t Middle = Taken + (Refused - Taken) / 2;
        (Continuable(Text.substr(0, Middle)) ? Taken : Refused) = Middle;
    }
    return int(Taken) + 1;
}

// The value of an accepted text by the C library's own conversion, for texts whose
// digits fit the 64-bit mantissa; false when the comparison would not be fair (too
// many digits, or a result near the ends of the extended range).
inline bool ReferenceValue(const std::string& Text, long double& Value) {
    std::string Plain;
    int Digits = 0;
    bool Mantissa = true, MantissaDigits = false;
    for (char C : Text) {
        if (C == ' ') continue;
        if (C == 'e' || C == 'E') {
            if (!MantissaDigits) Plain += '0';
            Mantissa = false;
        }
        if (Mantissa && C >= '0' && C <= '9') {
            MantissaDigits = true;
            if (++Digits > 18) return false;
        }
        Plain += C;
    }
    if (!MantissaDigits && Mantissa) Plain += '0';
    // Exponents that long would saturate; keep to the normal range.
    const std::size_t E = Plain.find_first_of("eE");
    if (E != std::string::npos && Plain.size() - E > 7) return false;
    // In the "C" locale: Qt installs the user's locale at start-up, whose decimal comma
    // the C library would read instead of the point.
    static const locale_t PointLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    Value = strtold_l(Plain.c_str(), nullptr, PointLocale);
    const long double Size = std::fabs(Value);
    return Size == 0 || (Size > 1e-4900L && Size < 1e4900L);
}

}  // namespace number_syntax
