// The number conversion against an independent reference of its syntax, over the edge
// cases and a large set of random texts: the same texts are taken, a refused text is
// refused at the same position, and a taken text has the value the C library reads
// (the libFuzzer target tests/fuzz/StrToRealFuzz.cpp checks the same on any bytes).
#include "graphics/KernGraf.h"
#include "tests/support/NumberSyntax.h"
#include "tests/support/NumberTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

// Printable form of a text for failure messages.
std::string Shown(const std::string& Text) {
    std::string Result = "\"";
    for (unsigned char C : Text.substr(0, 80)) {
        if (C >= 32 && C < 127) {
            Result += char(C);
        } else {
            char Hex[8];
            std::snprintf(Hex, sizeof Hex, "\\x%02X", C);
            Result += Hex;
        }
    }
    return Result + (Text.size() > 80 ? "...\" (" + std::to_string(Text.size()) + " bytes)" : "\"");
}

void ExpectAsReference(const std::string& Text) {
    Extended Value = 0;
    int ErrorPos = -1;
    StrToReal(Text, Value, ErrorPos);
    const int Expected = number_syntax::ErrorPos(Text);
    ASSERT_EQ(ErrorPos, Expected) << Shown(Text);
    if (ErrorPos != 0) return;
    ASSERT_FALSE(std::isnan(Value)) << Shown(Text);
    long double Reference = 0;
    if (number_syntax::ReferenceValue(Text, Reference)) {
        ASSERT_EQ(std::signbit(Value), std::signbit(Reference)) << Shown(Text);
        ASSERT_LE(std::fabs(Value - Reference), 1e-17L * std::fabs(Reference))
            << Shown(Text) << " gave " << double(Value) << ", the C library " << double(Reference);
    }
}

TEST(StrToRealProperty, EdgeCasesAsTheReference) {
    for (const std::string& Text : number_syntax::EdgeTexts())
        ExpectAsReference(Text);
}

TEST(StrToRealProperty, RandomTextsAsTheReference) {
    std::mt19937_64 Random(1303);
    constexpr int Count = 200000;
    for (int i = 0; i < Count; ++i) {
        ExpectAsReference(number_syntax::RandomText(Random));
        if (HasFatalFailure()) return;
    }
}

// The reference itself on the cases whose answer is written down.
TEST(StrToRealProperty, ReferenceKnowsTheWrittenCases) {
    EXPECT_EQ(number_syntax::ErrorPos(""), 1);
    EXPECT_EQ(number_syntax::ErrorPos("   "), 4);
    EXPECT_EQ(number_syntax::ErrorPos("-"), 2);
    EXPECT_EQ(number_syntax::ErrorPos("."), 0);
    EXPECT_EQ(number_syntax::ErrorPos("5."), 0);
    EXPECT_EQ(number_syntax::ErrorPos(".5"), 0);
    EXPECT_EQ(number_syntax::ErrorPos(" 42"), 0);
    EXPECT_EQ(number_syntax::ErrorPos("42 "), 3);
    EXPECT_EQ(number_syntax::ErrorPos("1.000.5"), 6);
    EXPECT_EQ(number_syntax::ErrorPos("1e"), 3);
    EXPECT_EQ(number_syntax::ErrorPos("1ex"), 3);
    EXPECT_EQ(number_syntax::ErrorPos("e5"), 1);
    EXPECT_EQ(number_syntax::ErrorPos("+e5"), 2);
}

}  // namespace
