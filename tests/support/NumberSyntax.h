// SPDX-License-Identifier: GPL-3.0-or-later
// An independent reference of the decimal number syntax that the number input takes:
// blanks, an optional sign, digits with an optional point and digits (one of the two
// digit runs may be missing; a point alone is a number), an optional exponent of E or
// e, an optional sign and at least one digit, and nothing after it. Written with
// regular expressions, apart from the converter it checks; the values by exact integer
// arithmetic.
#pragma once

#include "tests/support/ExactDecimal.h"

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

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

// The text with every run of digits and every run of blanks shortened to one character,
// and for each character of it the length of the text up to the end of its run. The
// syntax never counts digits or blanks, so each prefix of the short text can still
// become a number exactly when the text's matching prefix can; and the regular
// expressions, which recurse along what they match, stay shallow on texts of any length.
struct TShortText {
    std::string Text;
    std::vector<std::size_t> RunEnds;
};
inline TShortText Shortened(const std::string& Text) {
    auto IsRun = [](char C) { return C == ' ' || (C >= '0' && C <= '9'); };
    auto Kind = [](char C) { return C == ' ' ? ' ' : '0'; };
    TShortText Short;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (i > 0 && IsRun(Text[i]) && IsRun(Text[i - 1]) && Kind(Text[i]) == Kind(Text[i - 1])) {
            Short.RunEnds.back() = i + 1;
            continue;
        }
        Short.Text += Text[i];
        Short.RunEnds.push_back(i + 1);
    }
    return Short;
}

// 0 for a number, else the 1-based position of the first character that cannot be
// taken: the first character after the longest prefix that can still become a number,
// or the position after the end when the whole text can (it stops too early).
inline int ErrorPos(const std::string& Text) {
    const TShortText Short = Shortened(Text);
    if (Accepted(Short.Text)) return 0;
    // Every prefix of a continuable text is continuable (the empty text is): halve the
    // span between the longest known continuable length and the shortest known other.
    std::size_t Taken = 0, Refused = Short.Text.size() + 1;
    while (Refused - Taken > 1) {
        const std::size_t Middle = Taken + (Refused - Taken) / 2;
        (Continuable(Short.Text.substr(0, Middle)) ? Taken : Refused) = Middle;
    }
    return Taken == 0 ? 1 : int(Short.RunEnds[Taken - 1]) + 1;
}

// The value of an accepted text, exactly rounded (tests/support/ExactDecimal.h): its
// digits as one integer, scaled by the power of ten of its exponent and its point.
inline long double ReferenceValue(const std::string& Text) {
    std::string Digits;
    long long Exponent = 0, FractionDigits = 0;
    bool Negative = false, NegativeExponent = false, InFraction = false, InExponent = false;
    for (char C : Text) {
        if (C == ' ') continue;
        if (C == '-' || C == '+') {
            (InExponent ? NegativeExponent : Negative) = C == '-';
        } else if (C == '.') {
            InFraction = true;
        } else if (C == 'e' || C == 'E') {
            InExponent = true;
        } else if (InExponent) {
            // Exponents beyond 10^15 give 0 or infinity for any text of fewer digits.
            Exponent = std::min(Exponent * 10 + (C - '0'), 1000000000000000LL);
        } else {
            Digits += C;
            if (InFraction) ++FractionDigits;
        }
    }
    const long double Size =
        exact_decimal::Nearest(Digits, (NegativeExponent ? -Exponent : Exponent) - FractionDigits);
    return Negative ? -Size : Size;
}

}  // namespace number_syntax
