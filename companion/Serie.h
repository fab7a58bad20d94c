// Sonnenuntergang-Serie: the sunset scene computed without a window, scene after scene
// for a series of one of the seven numbers, written as a CSV table and as numbered
// pictures. The scenes are those of the interactive program: the same set-up,
// searches and drawing on the same off-screen surface.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The inputs of one scene, as a first start of the program would take them.
struct TSceneInputs {
    // The five answers in the dialogue's order (colour, homogeneous, sea, direct
    // reflex, glitter path), each one character; 'j' or 'J' is yes.
    char Answers[5] = {'j', 'n', 'j', 'n', 'j'};
    // The seven numbers as typed (code page 1252), in the dialogue's order and units:
    // km, degrees Celsius, mbar, m, degrees, degrees, mm.
    std::string Texts[7] = {"6370", "0", "1013", "2", "0.2", "5", "200"};
};

struct TSeriesOptions {
    TSceneInputs Scene;
    int Width = 1920;  // pixels of the drawing surface
    int Height = 1080;
    // The number that runs through the series (index into TSceneInputs::Texts), or -1
    // for a single scene; From, To and Step as typed.
    int SeriesNumber = -1;
    std::string From, To, Step;
    std::string TableFile = "-";  // "-": standard output
    std::string PictureBase;      // picture of each scene as PictureBase001.png ...; empty: none
    std::string ExactBase;        // with the exact sun image ("g"); empty: none
    bool Bitmap = false;          // BMP instead of PNG
};

// The option names of the seven numbers ("erdradius" ...), in the dialogue's order.
extern const char* const NumberOptionNames[7];

enum class TParseResult { Run, Help, Failed };
// Reads the command line (Arguments[0] is the program). Help: Message is the help
// text; Failed: Message says why (German, UTF-8).
TParseResult ParseSeriesArguments(const std::vector<std::string>& Arguments,
                                  TSeriesOptions& Options, std::string& Message);
std::string SeriesHelpText();

// The inputs of every scene of the series (one scene without a series); each number of
// each scene checked as the dialogue checks it. Throws ProgramError with the German
// message of the first refused number or range.
std::vector<TSceneInputs> SeriesScenes(const TSeriesOptions& Options);

// A fresh surface of Width x Height pixels in the state the program's main routine and
// first start leave it: the font of OpenGraphics, the colour palette.
void PrepareSeriesSurface(int Width, int Height);
// Sets up one scene as a first start with these inputs does: answers and flags, the
// numbers converted (ProgramError when refused), empty result texts, SetUpScene.
void SetUpSeriesScene(const TSceneInputs& Inputs);

// The CSV header line and the row of the scene just set up (each with its line end).
std::string TableHeader();
std::string TableRow(int SceneNumber);

// The picture file of scene Number (1-based) with at least Digits digits.
std::string FrameFileName(const std::string& Base, int Number, int Digits, bool Bitmap);
// Saves the whole drawing surface.
void SaveSurface(const std::string& FileName, bool Bitmap);

// Computes the whole series: the table, the pictures, a progress line on Progress for
// more than a few scenes. Throws ProgramError.
void RunSeries(const TSeriesOptions& Options, std::FILE* Progress);

// The main routine of the tool: parses, runs, reports; the exit code.
int SeriesMain(const std::vector<std::string>& Arguments);
