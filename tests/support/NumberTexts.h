// SPDX-License-Identifier: GPL-3.0-or-later
// Texts for the number input's property tests: the edge cases of the syntax, and
// random texts that mostly look like numbers (built from the syntax's pieces, then
// sometimes damaged), with a few of arbitrary bytes; and random long ones.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace number_syntax {

inline const std::vector<std::string>& EdgeTexts() {
    static const std::vector<std::string> Texts{
        "",
        " ",
        "   ",
        "+",
        "-",
        " -",
        "+-1",
        "--1",
        ".",
        "+.",
        "-.",
        " .",
        "..",
        ".e",
        ".e5",
        "e",
        "e5",
        "E5",
        "+e5",
        "-E3",
        " e1",
        "5.",
        ".5",
        "5",
        "0",
        "00",
        "-0",
        "1e3",
        "1E3",
        "1e+3",
        "1e-3",
        "1e",
        "1e+",
        "1e-",
        "1ee3",
        "1e3.",
        "1e3e",
        "1e 3",
        "1.5.",
        "1,5",
        "1,000.5",
        "1.000,5",
        " 42",
        "42 ",
        "  42  ",
        "4 2",
        "\t42",
        "42\t",
        "+ 42",
        "0x10",
        "inf",
        "nan",
        "1e5000",
        "1e-5000",
        "1e4932",
        "1e-4951",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        ".0000000000000000000000000000001",
        "123456789012345678901234567890",
        "9999999999999999999",
        "18446744073709551616",
        "1.18973149535723176502e4932",
        "3.64519953188247460253e-4951",
        std::string(1, '\0'),
        std::string("1\0", 2),
        "\xFF",
        "1\xB0",
        std::string(300, '9'),
        std::string(5000, '9'),
        "0." + std::string(5000, '0') + "1",
        "1" + std::string(5000, '0') + "e-5000",
    };
    return Texts;
}

// A random text: usually a number built from the syntax's pieces, sometimes with one
// character changed, inserted or removed, sometimes any bytes.
inline std::string RandomText(std::mt19937_64& Random) {
    auto Pick = [&](const char* Choices) {
        const std::string S = Choices;
        return S[Random() % S.size()];
    };
    auto Digits = [&](int Most) {
        std::string D;
        for (int n = int(Random() % (Most + 1)); n > 0; --n)
            D += char('0' + Random() % 10);
        return D;
    };
    std::string Text;
    const int Kind = int(Random() % 10);
    if (Kind == 0) {
        for (int n = int(Random() % 12); n > 0; --n)
            Text += char(Random() % 256);
        return Text;
    }
    if (Kind == 1) {
        for (int n = int(Random() % 10); n > 0; --n)
            Text += Pick(" +-.eE0123456789,x");
        return Text;
    }
    Text = std::string(Random() % 3, ' ');
    if (Random() % 2) Text += Pick("+-");
    Text += Digits(6);
    if (Random() % 2) Text += '.' + Digits(6);
    if (Random() % 3 == 0) {
        Text += Pick("eE");
        if (Random() % 2) Text += Pick("+-");
        Text += Digits(5);
    }
    if (Kind >= 6 && !Text.empty()) {
        const std::size_t At = Random() % (Text.size() + 1);
        const char C = Pick(" +-.eE09,x\t");
        switch (Random() % 3) {
            case 0:
                Text.insert(At, 1, C);
                break;
            case 1:
                if (At < Text.size()) Text[At] = C;
                break;
            default:
                if (At < Text.size()) Text.erase(At, 1);
                break;
        }
    }
    return Text;
}

// A random long text: hundreds or thousands of digits, mostly a number whose value lies
// well inside the extended range (a long mantissa with a compensating exponent, or
// long runs of zeros), sometimes near its ends, sometimes damaged by one character.
inline std::string RandomLongText(std::mt19937_64& Random) {
    auto Digits = [&](std::size_t Count) {
        std::string D;
        for (; Count > 0; --Count)
            D += char('0' + Random() % 10);
        return D;
    };
    const std::size_t Length = 100 + Random() % 3000;
    std::string Text;
    switch (Random() % 4) {
        case 0:  // 1 and zeros, scaled back: 1000...0e-N
            Text = Digits(1 + Random() % 20) + std::string(Length, '0') + "e-" +
                   std::to_string(Length + Random() % 40);
            break;
        case 1:  // 0.000...0ddd e+N
            Text = "0." + std::string(Length, '0') + Digits(1 + Random() % 30) + "E+" +
                   std::to_string(Length - 20 + Random() % 60);
            break;
        case 2: {  // any digits with a point, any exponent up to the range's ends
            Text = Digits(Length);
            Text.insert(Random() % Text.size(), 1, '.');
            const long long Exponent = (long long)(Random() % 20000) - 10000;
            Text += "e" + std::to_string(Exponent);
            break;
        }
        default:  // many digits and no exponent
            Text = Digits(Length);
            break;
    }
    if (Random() % 2) Text.insert(0, Random() % 2 ? "-" : " +");
    if (Random() % 8 == 0) {
        const char Damage[] = " .eE+-,x";
        Text.insert(Random() % (Text.size() + 1), 1, Damage[Random() % 8]);
    }
    return Text;
}

}  // namespace number_syntax
