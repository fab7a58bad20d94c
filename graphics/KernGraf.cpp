// SPDX-License-Identifier: GPL-3.0-or-later
// KernGraf, the graphics part: palette and named colours, pixels, lines, fills,
// aligned text with the text cursor, number formatting, and the file test.
#include "graphics/KernGraf.h"

#include "graphics/Encoding.h"
#include "graphics/ImageFile.h"
#include "graphics/Raster.h"
#include "graphics/Surface.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

// --- palette and named colours ------------------------------------------------

unsigned int PaletteTable[257] = {};

int ColourWhite = 0, ColourBlack = 0, ColourBlue = 0, ColourGreen = 0, ColourCyan = 0,
    ColourRed = 0, ColourMagenta = 0, ColourBrown = 0, ColourLightGrey = 0, ColourDarkGrey = 0,
    ColourLightBlue = 0, ColourLightGreen = 0, ColourLightCyan = 0, ColourLightRed = 0,
    ColourLightMagenta = 0, ColourYellow = 0;
int TextBackground = 0;

namespace {

// The 16 colours of a classic colour display adapter: red, green, blue in 6-bit steps
// (0..63).
constexpr int SixteenColours[16][3] = {{0, 0, 0},    {0, 0, 40},  {0, 40, 0},   {0, 40, 40},
                                       {40, 7, 7},   {40, 0, 40}, {40, 30, 0},  {49, 49, 49},
                                       {26, 26, 26}, {0, 0, 63},  {9, 63, 9},   {0, 63, 63},
                                       {63, 10, 10}, {44, 0, 63}, {63, 63, 18}, {63, 63, 63}};

}  // namespace

void SetPaletteEntry(int Index, int Factor, int Red, int Green, int Blue) {
    // Indices outside 0..255 have no entry to store in (entry -1 stays 0).
    if (Index < 0 || Index > 255) return;
    const std::int64_t Requested = std::int64_t(Factor) * Red +
                                   256 * (std::int64_t(Factor) * Green) +
                                   65536 * (std::int64_t(Factor) * Blue);
    const auto Colour = TDeviceColour(std::uint64_t(Requested) & 0xFFFFFFu);
    // Probe the surface: it shows every 24-bit colour, so the value read back is the
    // colour written. The probe pixel keeps the last colour.
    QImage& Image = DrawingSurface.Image;
    if (Image.width() > 0 && Image.height() > 0) {
        reinterpret_cast<QRgb*>(Image.scanLine(0))[0] = DeviceToRgb(Colour);
        ++DrawingSurface.Generation;
        Palette(Index) = RgbToDevice(Image.pixel(0, 0));
    } else {
        Palette(Index) = Colour;
    }
}

void UseColourPalette() {
    for (int I = 0; I <= 255; ++I) {
        const int* C = SixteenColours[I % 16];
        SetPaletteEntry(I, 4, C[0], C[1], C[2]);
    }
    ColourWhite = 15;
    ColourBlack = 0;
    int* const Others[] = {&ColourBlue,         &ColourGreen,     &ColourCyan,
                           &ColourRed,          &ColourMagenta,   &ColourBrown,
                           &ColourLightGrey,    &ColourDarkGrey,  &ColourLightBlue,
                           &ColourLightGreen,   &ColourLightCyan, &ColourLightRed,
                           &ColourLightMagenta, &ColourYellow};
    for (int I = 0; I < 14; ++I)
        *Others[I] = I + 1;
    // 4 x 63 = 252 would leave white slightly grey.
    SetPaletteEntry(15, 1, 255, 255, 255);
    SetTextBackground(ColourWhite);
}

void UseGreyPalette() {
    for (int I = 0; I <= 255; ++I)
        SetPaletteEntry(I, 1, I, I, I);
    ColourBlack = 0;
    ColourWhite = 255;
    SetTextBackground(ColourWhite);
}

void SetTextBackground(int ColourIndex) {
    TextBackground = ColourIndex;
}

// --- drawing primitives -------------------------------------------------------

unsigned int FillColour = 0xFFFFFF;
TStyle FillPenStyle = TStyle::Solid;
int BorderColour = 0;

int MaxX() {
    return DrawingSurface.Image.width() - 1;
}
int MaxY() {
    return DrawingSurface.Image.height() - 1;
}

void PutPixel(int X, int Y, int ColourIndex) {
    QImage& Image = DrawingSurface.Image;
    if (unsigned(X) >= unsigned(Image.width()) || unsigned(Y) >= unsigned(Image.height())) return;
    reinterpret_cast<QRgb*>(Image.scanLine(Y))[X] =
        DeviceToRgb(Palette(std::clamp(ColourIndex, 0, 255)));
    ++DrawingSurface.Generation;
}

void Line(int X1, int Y1, int X2, int Y2, int ColourIndex) {
    DrawingSurface.PenColour = PaletteColour(ColourIndex);
    RasterLine(X1, Y1, X2, Y2, DrawingSurface.PenColour);
}

void SetFillColour(int Intensity, int ColourIndex, int BorderIndex) {
    // Intensity 222 and above gives the full colour: 222 x 1.15 = 255.3.
    Extended K = std::nearbyint(Extended(Intensity) * 1.15L);
    if (K > 255) K = 255;
    if (!(K >= 0)) K = 0;  // a negative intensity gives black, not a negative channel
    const TDeviceColour Colour = PaletteColour(ColourIndex);
    auto Scaled = [K](TDeviceColour Channel) {
        return TDeviceColour(std::nearbyint(Extended(Channel) / 255 * K));
    };
    const TDeviceColour Red = Scaled(Colour & 0xFF), Green = Scaled((Colour >> 8) & 0xFF),
                        Blue = Scaled((Colour >> 16) & 0xFF);
    FillColour = Red + 256 * Green + 65536 * Blue;
    DrawingSurface.BrushColour = FillColour;
    FillPenStyle = BorderIndex == ColourIndex ? TStyle::Clear : TStyle::Solid;
    BorderColour = BorderIndex;
}

void FillBox(int X, int Y, int Width, int Height) {
    const TStyle SavedPenStyle = DrawingSurface.PenStyle;
    const TDeviceColour SavedBrush = DrawingSurface.BrushColour;
    DrawingSurface.PenStyle = FillPenStyle;
    DrawingSurface.BrushColour = FillColour;

    // The area between the corners, right and bottom edges left out.
    const std::int64_t Left = std::min<std::int64_t>(X, std::int64_t(X) + Width);
    const std::int64_t Right = std::max<std::int64_t>(X, std::int64_t(X) + Width);
    const std::int64_t Top = std::min<std::int64_t>(Y, std::int64_t(Y) + Height);
    const std::int64_t Bottom = std::max<std::int64_t>(Y, std::int64_t(Y) + Height);
    const std::int64_t FirstRow = std::max<std::int64_t>(Top, 0);
    const std::int64_t LastRow = std::min<std::int64_t>(Bottom, DrawingSurface.Image.height()) - 1;
    for (std::int64_t Row = FirstRow; Row <= LastRow; ++Row)
        RasterSpan(Left, Right - 1, Row, FillColour, 4);
    ++DrawingSurface.Generation;

    // The frame: each line leaves out its end pixel, which the next one starts with.
    DrawingSurface.PenStyle = TStyle::Solid;
    if (FillPenStyle == TStyle::Solid) {
        const int X2 = int(std::clamp<std::int64_t>(std::int64_t(X) + Width, INT32_MIN, INT32_MAX));
        const int Y2 =
            int(std::clamp<std::int64_t>(std::int64_t(Y) + Height, INT32_MIN, INT32_MAX));
        Line(X, Y, X2, Y, BorderColour);
        Line(X2, Y, X2, Y2, BorderColour);
        Line(X2, Y2, X, Y2, BorderColour);
        Line(X, Y2, X, Y, BorderColour);
    }
    DrawingSurface.PenStyle = SavedPenStyle;
    DrawingSurface.BrushColour = SavedBrush;
}

void FillPolygon(int Count, const TPoint* Points) {
    if (Count <= 0 || Points == nullptr) return;
    const TStyle SavedPenStyle = DrawingSurface.PenStyle;
    const TDeviceColour SavedBrush = DrawingSurface.BrushColour;
    DrawingSurface.BrushColour = FillColour;
    DrawingSurface.PenStyle = FillPenStyle;

    // Even-odd rule: a pixel is filled when a ray from its centre crosses the outline
    // an odd number of times. Scan each row through the pixel centres.
    std::int64_t Top = Points[0].Y, Bottom = Points[0].Y;
    for (int I = 1; I < Count; ++I) {
        Top = std::min<std::int64_t>(Top, Points[I].Y);
        Bottom = std::max<std::int64_t>(Bottom, Points[I].Y);
    }
    const std::int64_t FirstRow = std::max<std::int64_t>(Top, 0);
    const std::int64_t LastRow = std::min<std::int64_t>(Bottom, MaxY());
    std::vector<Extended> Crossings;
    for (std::int64_t Row = FirstRow; Row <= LastRow; ++Row) {
        const Extended Yc = Extended(Row) + 0.5L;
        Crossings.clear();
        for (int I = 0; I < Count; ++I) {
            const TPoint& A = Points[I];
            const TPoint& B = Points[(I + 1) % Count];
            if ((A.Y < Yc) == (B.Y < Yc)) continue;
            Crossings.push_back(Extended(A.X) +
                                (Yc - A.Y) * (Extended(B.X) - A.X) / (Extended(B.Y) - A.Y));
        }
        std::sort(Crossings.begin(), Crossings.end());
        // Pixels whose centre x + 0.5 lies in [From, To).
        for (std::size_t I = 0; I + 1 < Crossings.size(); I += 2) {
            const Extended Limit = Extended(MaxX()) + 2;
            const Extended From = std::clamp(std::ceil(Crossings[I] - 0.5L), -1.0L, Limit);
            const Extended To = std::clamp(std::ceil(Crossings[I + 1] - 0.5L), -1.0L, Limit);
            RasterSpan(std::int64_t(From), std::int64_t(To) - 1, Row, FillColour,
                       DrawingSurface.PenMode);
        }
    }
    ++DrawingSurface.Generation;

    // The outline in the pen colour of the most recent line.
    if (FillPenStyle == TStyle::Solid)
        for (int I = 0; I < Count; ++I) {
            const TPoint& A = Points[I];
            const TPoint& B = Points[(I + 1) % Count];
            RasterLine(A.X, A.Y, B.X, B.Y, DrawingSurface.PenColour);
        }
    DrawingSurface.PenStyle = SavedPenStyle;
    DrawingSurface.BrushColour = SavedBrush;
}

// --- text output and number formatting ----------------------------------------

unsigned char HorizontalAlign = 0;
unsigned char VerticalAlign = 0;

std::string FormatReal(Extended X, Extended Code) {
    // Code w.d: field width w, d decimals (only the first decimal of the code counts).
    int W = 0, D = 0;
    if (std::isfinite(Code)) {
        const Extended Whole = std::trunc(std::clamp(Code, -1000.0L, 1000.0L));
        W = int(Whole);
        D = int(std::nearbyint((std::clamp(Code, -1000.0L, 1000.0L) - Whole) * 10));
    }
    std::string Text;
    // Fixed point, correctly rounded as printf does, but with a decimal point whatever
    // the C locale says (Qt sets the user's locale, which may want a comma).
    auto Print = [&Text](int Width, int Decimals, Extended Value) {
        char Digits[6000];  // the largest extended value has 4933 integer digits
        const auto End = std::to_chars(Digits, Digits + sizeof Digits, Value,
                                       std::chars_format::fixed, Decimals);
        const std::size_t Length = End.ec == std::errc() ? std::size_t(End.ptr - Digits) : 0;
        Text.assign(Length < std::size_t(Width) ? std::size_t(Width) - Length : 0, ' ');
        Text.append(Digits, Length);
    };
    if (D > 0)
        Print(std::max(W + D + 2, 0), D, X);
    else  // rounded half to even; + 0 turns a negative zero into 0
        Print(std::max(W, 0), 0, std::nearbyint(X) + 0.0L);
    return Text;
}

void SetTextAlign(unsigned char Horizontal, unsigned char Vertical) {
    HorizontalAlign = Horizontal;
    VerticalAlign = Vertical;
}

void OutTextXY(int X, int Y, const std::string& Text, int ColourIndex) {
    // The surface's brush is not touched here: the background box is filled directly,
    // so the brush needs no restoring.
    const QString String = FromCp1252(Text);
    const QFontMetrics Metrics(DrawingSurface.Font);
    const int W = Metrics.horizontalAdvance(String), H = Metrics.height();
    DrawingSurface.FontColour = PaletteColour(ColourIndex);
    // Taken as 64-bit: a point at the world window's guard value 2147483647 lies
    // far off the surface, and so does its text, box and all.
    const std::int64_t Column = HorizontalAlign == 1   ? std::int64_t(X) - W / 2
                                : HorizontalAlign == 2 ? std::int64_t(X) - W
                                                       : X;
    const std::int64_t Row = VerticalAlign == 1   ? std::int64_t(Y) - H / 2
                             : VerticalAlign == 2 ? Y
                                                  : std::int64_t(Y) - H;
    // Glyphs may reach a little beyond their cell; a margin of one cell height keeps
    // every text that can show a pixel.
    const std::int64_t Margin = std::max(H, 0);
    if (Column + W + Margin < 0 || Column - Margin > DrawingSurface.Image.width() ||
        Row + H + Margin < 0 || Row - Margin > DrawingSurface.Image.height())
        return;

    QPainter Painter(&DrawingSurface.Image);
    if (TextBackground != -1)
        Painter.fillRect(QRect(int(Column), int(Row), W, H),
                         QColor(DeviceToRgb(PaletteColour(TextBackground))));
    // Glyphs in the font colour only, the same on every machine with the same fonts.
    QFont Font = DrawingSurface.Font;
    Font.setStyleStrategy(QFont::NoAntialias);
    Painter.setRenderHint(QPainter::TextAntialiasing, false);
    Painter.setFont(Font);
    Painter.setPen(QColor(DeviceToRgb(DrawingSurface.FontColour)));
    Painter.drawText(QPoint(int(Column), int(Row) + Metrics.ascent()), String);
    Painter.end();
    ++DrawingSurface.Generation;
}

void MoveTextCursor(int X, int Y) {
    TextCursorX = X;
    TextCursorY = Y;
}

void WriteText(const std::string& Text) {
    const int W = QFontMetrics(DrawingSurface.Font).horizontalAdvance(FromCp1252(Text));
    if (std::int64_t(TextCursorX) + W > MaxX()) {
        TextCursorX = CharWidth;
        TextCursorY += CharHeight;
    }
    OutTextXY(TextCursorX, TextCursorY, Text, ColourBlack);
    TextCursorX += W;
}

void WriteLine(const std::string& Text) {
    OutTextXY(TextCursorX, TextCursorY, Text, ColourBlack);
    TextCursorX = CharWidth;
    if (TextCursorY < ScreenHeight) TextCursorY += CharHeight;
}

// --- files --------------------------------------------------------------------

bool FileExists(const std::string& Name) {
    if (Name.empty()) return false;
    // Opened for reading only, so that a read-only file counts; a directory is no file.
    QFile File(FromCp1252(Name));
    if (QFileInfo(File).isDir() || !File.open(QIODevice::ReadOnly)) return false;
    File.close();
    return true;
}

void KernGraf::SaveImageRegion(const std::string& FileName, int X1, int Y1, int X2, int Y2) {
    ::SaveImageRegion(FileName, X1, Y1, X2, Y2);
}
