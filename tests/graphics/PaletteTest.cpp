// SPDX-License-Identifier: GPL-3.0-or-later
// Palettes loaded by probing the surface, and the named colour slots.
#include "GraphicsFixture.h"

#include <string>

namespace {

struct TSlotCase {
    const char* Name;
    const int* Slot;
    int Index;
    TDeviceColour Shown;  // red bits 0-7, green 8-15, blue 16-23
};

constexpr TDeviceColour Rgb(unsigned R, unsigned G, unsigned B) {
    return R | G << 8 | B << 16;
}

using PaletteTest = GraphicsTest;

TEST_F(PaletteTest, ColourPaletteGivesTheSixteenNamedColours) {
    const TSlotCase Cases[] = {
        {"White", &ColourWhite, 15, Rgb(255, 255, 255)},
        {"Black", &ColourBlack, 0, Rgb(0, 0, 0)},
        {"Blue", &ColourBlue, 1, Rgb(0, 0, 160)},
        {"Green", &ColourGreen, 2, Rgb(0, 160, 0)},
        {"Cyan", &ColourCyan, 3, Rgb(0, 160, 160)},
        {"Red", &ColourRed, 4, Rgb(160, 28, 28)},
        {"Magenta", &ColourMagenta, 5, Rgb(160, 0, 160)},
        {"Brown", &ColourBrown, 6, Rgb(160, 120, 0)},
        {"LightGrey", &ColourLightGrey, 7, Rgb(196, 196, 196)},
        {"DarkGrey", &ColourDarkGrey, 8, Rgb(104, 104, 104)},
        {"LightBlue", &ColourLightBlue, 9, Rgb(0, 0, 252)},
        {"LightGreen", &ColourLightGreen, 10, Rgb(36, 252, 36)},
        {"LightCyan", &ColourLightCyan, 11, Rgb(0, 252, 252)},
        {"LightRed", &ColourLightRed, 12, Rgb(252, 40, 40)},
        {"LightMagenta", &ColourLightMagenta, 13, Rgb(176, 0, 252)},
        {"Yellow", &ColourYellow, 14, Rgb(252, 252, 72)},
    };
    for (const TSlotCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(*Case.Slot, Case.Index);
        EXPECT_EQ(Palette(Case.Index), Case.Shown);
    }
    // Indices 16..255 repeat the table, but only index 15 is pure white.
    EXPECT_EQ(Palette(17), Palette(1));
    EXPECT_EQ(Palette(31), Rgb(252, 252, 252));
    EXPECT_EQ(Palette(255), Rgb(252, 252, 252));
    EXPECT_EQ(Palette(-1), 0u);
    EXPECT_EQ(TextBackground, ColourWhite);
    // The last probe was white.
    EXPECT_EQ(At(0, 0), Rgb(255, 255, 255));
}

TEST_F(PaletteTest, GreyPaletteKeepsTheColourSlotsAsDarkGreys) {
    SetTextBackground(-1);
    UseGreyPalette();
    for (int I = 0; I <= 255; ++I)
        ASSERT_EQ(Palette(I), Rgb(I, I, I)) << "index " << I;
    EXPECT_EQ(ColourBlack, 0);
    EXPECT_EQ(ColourWhite, 255);
    EXPECT_EQ(ColourBlue, 1);
    EXPECT_EQ(Palette(ColourBlue), Rgb(1, 1, 1));
    EXPECT_EQ(ColourYellow, 14);
    EXPECT_EQ(TextBackground, 255);
    EXPECT_EQ(At(0, 0), Rgb(255, 255, 255));
    EXPECT_EQ(Palette(-1), 0u);
}

TEST_F(PaletteTest, EntryStoresTheScaledColourAndLeavesTheProbePixel) {
    SetPaletteEntry(7, 2, 10, 20, 30);
    EXPECT_EQ(Palette(7), Rgb(20, 40, 60));
    EXPECT_EQ(At(0, 0), Rgb(20, 40, 60));
    EXPECT_EQ(At(1, 0), Rgb(255, 255, 255));
    // There is no entry outside 0..255 to write; entry -1 stays black.
    SetPaletteEntry(-1, 1, 9, 9, 9);
    SetPaletteEntry(256, 1, 9, 9, 9);
    EXPECT_EQ(Palette(-1), 0u);
}

TEST(PaletteWithoutSurface, StoresTheRequestedColour) {
    DrawingSurface = TDrawingSurface{};
    SetPaletteEntry(3, 1, 1, 2, 3);
    EXPECT_EQ(Palette(3), Rgb(1, 2, 3));
}

}  // namespace
