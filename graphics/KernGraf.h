// SPDX-License-Identifier: GPL-3.0-or-later
// KernGraf: the graphics core. Routine slots, caption, font and character cell,
// text cursor, palette, pixels, lines, fills, text output, number formatting, the
// keyboard buffer's readers, prompted input of texts and characters, file test.
//
// Texts are std::string in code page 1252 throughout the program; they are
// converted where they meet Qt, files and the keyboard (graphics/Encoding.h).
#pragma once

#include "geometry/Extended.h"

#include <stdexcept>
#include <string>
#include <vector>

// An error that ends the work of the current event (timer tick or key) and is shown
// to the user by the window's error report; what() is a German text in UTF-8.
struct ProgramError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --- routine slots and shell state -------------------------------------------
using TRoutine = void (*)();
void NoRoutine();
extern TRoutine StartRoutine;
extern TRoutine StepRoutine;

extern std::string ProgramTitle;  // executable's file name without directory and extension
extern std::string StatusText;    // shown after ProgramTitle in the caption
extern int ScreenWidth, ScreenHeight;
extern int CharWidth, CharHeight;  // size of "T" in the surface's font
extern int TextCursorX, TextCursorY;

// Full path of the running executable, in the file system's encoding (UTF-8).
std::string ExecutablePath();
// Computes ProgramTitle from the executable's full path (start-up of KernGraf): the
// file name without its extension, in code page 1252 (the path is the file system's UTF-8).
std::string ProgramTitleOf(const std::string& ExecutablePath);

void OpenGraphics(const std::string& FontName, int FontSize, int Bold);
void SetFont(const std::string& Name, int Size,
             int Bold);  // Size in points; bold only for Bold == 1
void ClearScreen();

// --- keyboard buffer ----------------------------------------------------------
extern std::string KeyBuffer;  // one byte per key code, oldest first, at most 255
int ReadKey();                 // oldest code, removed; 0 when empty
bool KeyPressed();

// --- palette and named colours ------------------------------------------------
// Palette[Index + 1] holds the device colour of colour index Index (-1..255).
extern unsigned int PaletteTable[257];
inline unsigned int& Palette(int Index) {
    return PaletteTable[Index + 1];
}

extern int ColourWhite, ColourBlack, ColourBlue, ColourGreen, ColourCyan, ColourRed, ColourMagenta,
    ColourBrown, ColourLightGrey, ColourDarkGrey, ColourLightBlue, ColourLightGreen,
    ColourLightCyan, ColourLightRed, ColourLightMagenta, ColourYellow;
extern int TextBackground;  // colour index, -1 transparent

void SetPaletteEntry(int Index, int Factor, int Red, int Green, int Blue);
void UseColourPalette();
void UseGreyPalette();
void SetTextBackground(int ColourIndex);

// --- drawing primitives -------------------------------------------------------
struct TPoint {
    int X = 0;
    int Y = 0;
};

extern unsigned int FillColour;  // device colour
// Solid or clear, of a pen or a brush.
enum class TStyle { Solid, Clear };

extern TStyle FillPenStyle;  // solid: boxes get a border and polygons an outline
extern int BorderColour;     // colour index

int MaxX();
int MaxY();
void PutPixel(int X, int Y, int ColourIndex);
void Line(int X1, int Y1, int X2, int Y2, int ColourIndex);
void SetFillColour(int Intensity, int ColourIndex, int BorderIndex);
void FillBox(int X, int Y, int Width, int Height);
void FillPolygon(int Count, const TPoint* Points);

// --- text output and number formatting ----------------------------------------
extern unsigned char HorizontalAlign;  // 0 start, 1 centre, 2 end at the point
extern unsigned char VerticalAlign;    // 0 above, 1 centred, 2 below the point

std::string FormatReal(Extended X, Extended Code);
void SetTextAlign(unsigned char Horizontal, unsigned char Vertical);
void OutTextXY(int X, int Y, const std::string& Text, int ColourIndex);
void MoveTextCursor(int X, int Y);
void WriteText(const std::string& Text);
void WriteLine(const std::string& Text);

// --- files --------------------------------------------------------------------
bool FileExists(const std::string& Name);
// German reason (UTF-8) for the errno of a failed file operation, independent of the locale.
std::string GermanFileReason(int Errno);
namespace KernGraf {  // forwards to SaveImageRegion (graphics/ImageFile.h)
void SaveImageRegion(const std::string& FileName, int X1, int Y1, int X2, int Y2);
}

// --- prompted input -----------------------------------------------------------
// The question slot: shows Prompt with Answer as the editable default and returns the
// text as confirmed (both code page 1252). The shell's input dialog fills it when it is
// created (shell/Eingabe.h); until then NoQuestion answers every question.
using TAskRoutine = std::string (*)(const std::string& Prompt, const std::string& Answer);
// Raises a ProgramError: there is no dialog to ask in.
std::string NoQuestion(const std::string& Prompt, const std::string& Answer);
extern TAskRoutine AskRoutine;

// Asks through AskRoutine; Answer holds the text as typed on return.
void InputString(const std::string& Prompt, std::string& Answer);
void InputChar(const std::string& Prompt, char& Ch);
// ErrorPos: 0 on success, else the 1-based position of the first character that
// cannot be taken.
void StrToReal(const std::string& Text, Extended& Value, int& ErrorPos);
