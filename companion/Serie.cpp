// Sonnenuntergang-Serie: options, the series of scenes, the CSV table and the pictures.
#include "companion/Serie.h"

#include "graphics/Encoding.h"
#include "graphics/KernGraf.h"
#include "graphics/ModulGraf.h"
#include "graphics/Surface.h"
#include "scene/Scene.h"
#include "shell/FensterGraf.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>

const char* const NumberOptionNames[7] = {"erdradius",   "temperatur",    "bodendruck", "hoehe",
                                          "sonnenhoehe", "wellenneigung", "brennweite"};

namespace {

constexpr const char* ToolName = "Sonnenuntergang-Serie";
constexpr int MinSurfaceSize = 100;   // pixels
constexpr int MaxSurfaceSize = 8192;  // pixels
constexpr long MaxScenes = 100000;
constexpr int ProgressFrom = 4;  // scenes: a progress line from this many on
// Rounding slack of a series: (To - From) / Step within this many steps of a whole
// number counts as that number.
constexpr Extended StepSlack = 1e-9L;

// The seven numbers: where the scene keeps each one and how the dialogue converts it.
struct TNumberOption {
    const char* Header;  // CSV column, with its unit
    const char* Unit;    // as shown in the help
    const char* Help;    // German, UTF-8
    const TNumberRule* Rule;
    std::string* Text;
    Extended* Value;
};
const TNumberOption Numbers[7] = {
    {"erdradius_km", "km", "Erdradius in km", &EarthRadiusRule, &EarthRadiusText,
     &Atmosphere.EarthRadius},
    {"temperatur_c", "°C", "Temperatur in Grad Celsius", &TemperatureRule, &TemperatureText,
     &Atmosphere.Temperature},
    {"bodendruck_mbar", "mbar", "Bodendruck in mbar", &GroundPressureRule, &GroundPressureText,
     &Atmosphere.GroundPressure},
    {"hoehe_m", "m", "Höhe des Beobachters über der Wasseroberfläche (am Meer) oder dem Boden in m",
     &ObserverHeightRule, &ObserverHeightText, &ObserverPosition.Z},
    {"sonnenhoehe_grad", "Grad", "(geometrische) Höhe der Sonne in Grad", &SunAltitudeRule,
     &SunAltitudeText, &SunAltitude},
    {"wellenneigung_grad", "Grad",
     "Maximalneigung der Wasseroberfläche in Grad (nur mit dem Schwert der Sonne)",
     &MaxWaveSlopeRule, &MaxWaveSlopeText, &MaxWaveSlope},
    {"brennweite_mm", "mm", "Objektivbrennweite in mm", &FocalLengthRule, &FocalLengthText,
     &FocalLength},
};
constexpr int MaxWaveSlopeIndex = 5;

// The five answers: where the scene keeps each one and its mode flag.
struct TAnswerOption {
    const char* Name;  // option and CSV column
    const char* Help;  // German, UTF-8
    char* Answer;
    bool* Flag;
};
const TAnswerOption AnswerOptions[5] = {
    {"farbig", "farbig zeichnen, sonst in Graustufen", &ColourAnswer, &ColourMode},
    {"homogen", "mit homogener Atmosphäre rechnen, sonst mit barometrischer Abnahme der Dichte",
     &HomogeneousAnswer, &Atmosphere.HomogeneousAtmosphere},
    {"meer", "Untergang am Meer, sonst über flachem Land", &SeaAnswer, &SeaMode},
    {"reflex", "den direkten Reflex zeichnen (nur am Meer)", &DirectReflexAnswer,
     &DirectReflexMode},
    {"schwert", "das Schwert der Sonne zeichnen (nur am Meer)", &GlitterPathAnswer,
     &GlitterPathMode},
};
constexpr int SeaIndex = 2;

bool IsYes(char Answer) {
    return Answer == 'J' || Answer == 'j';
}

// Sea mode and the glitter path of these answers, as the dialogue derives them.
bool GlitterPathOf(const TSceneInputs& Inputs) {
    return IsYes(Inputs.Answers[SeaIndex]) && IsYes(Inputs.Answers[4]);
}

[[noreturn]] void Refuse(const std::string& Utf8Message) {
    throw ProgramError(Utf8Message);
}

std::string Utf8(const std::string& Cp1252Text) {
    return FromCp1252(Cp1252Text).toStdString();
}

// The value of the number Index typed as Text, converted and checked as the dialogue
// does; a text that does not read as a number is refused too.
Extended ConvertedNumber(int Index, const std::string& Text) {
    Extended Entered = 0;
    if (!ReadReal(Text, Entered))
        Refuse(std::string(Numbers[Index].Rule->Subject) + " ist keine Zahl: " + Utf8(Text));
    const Extended Value = Numbers[Index].Rule->Convert(Entered);
    const std::string Refusal = NumberRefusal(*Numbers[Index].Rule, Value, Text);
    if (!Refusal.empty()) Refuse(Refusal);
    return Value;
}

// Checks every number that a start with these inputs asks (the wave slope only with
// the glitter path).
void CheckSceneInputs(const TSceneInputs& Inputs) {
    for (int i = 0; i < 7; ++i)
        if (i != MaxWaveSlopeIndex || GlitterPathOf(Inputs)) ConvertedNumber(i, Inputs.Texts[i]);
}

// --- the command line ----------------------------------------------------------

enum class TOptionKind {
    Answer,
    Number,
    Size,
    Series,
    From,
    To,
    Step,
    Table,
    Pictures,
    Exact,
    Bitmap,
    Help
};

struct TOption {
    const char* Name;
    const char* ValueName;  // nullptr: a switch without a value
    TOptionKind Kind;
    int Index;         // answer or number
    const char* Help;  // German, UTF-8; for answers and numbers taken from their tables
};
const TOption Options[] = {
    {"farbig", "j/n", TOptionKind::Answer, 0, nullptr},
    {"homogen", "j/n", TOptionKind::Answer, 1, nullptr},
    {"meer", "j/n", TOptionKind::Answer, 2, nullptr},
    {"reflex", "j/n", TOptionKind::Answer, 3, nullptr},
    {"schwert", "j/n", TOptionKind::Answer, 4, nullptr},
    {"erdradius", "km", TOptionKind::Number, 0, nullptr},
    {"temperatur", "°C", TOptionKind::Number, 1, nullptr},
    {"bodendruck", "mbar", TOptionKind::Number, 2, nullptr},
    {"hoehe", "m", TOptionKind::Number, 3, nullptr},
    {"sonnenhoehe", "Grad", TOptionKind::Number, 4, nullptr},
    {"wellenneigung", "Grad", TOptionKind::Number, 5, nullptr},
    {"brennweite", "mm", TOptionKind::Number, 6, nullptr},
    {"reihe", "Name", TOptionKind::Series, 0,
     "die Zahl, die die Reihe durchläuft: erdradius, temperatur, bodendruck, hoehe, "
     "sonnenhoehe, wellenneigung oder brennweite (Vorgabe: sonnenhoehe)"},
    {"von", "Wert", TOptionKind::From, 0, "erster Wert der Reihe, in der Einheit der Zahl"},
    {"bis", "Wert", TOptionKind::To, 0, "letzter Wert der Reihe (eingeschlossen)"},
    {"schritt", "Wert", TOptionKind::Step, 0, "Schrittweite der Reihe"},
    {"groesse", "BxH", TOptionKind::Size, 0,
     "Breite x Höhe der Zeichenfläche in Pixeln (Vorgabe: 1920x1080)"},
    {"tabelle", "Datei", TOptionKind::Table, 0,
     "die CSV-Tabelle in diese Datei schreiben; - ist die Standardausgabe (Vorgabe: -)"},
    {"bilder", "Präfix", TOptionKind::Pictures, 0,
     "das Bild jeder Szene mit seiner Beschriftung als <Präfix>001.png, <Präfix>002.png … "
     "speichern"},
    {"genau", "Präfix", TOptionKind::Exact, 0,
     "das Bild jeder Szene mit der genauen Form der Sonne (wie Taste \"g\") als "
     "<Präfix>001.png … speichern"},
    {"bmp", nullptr, TOptionKind::Bitmap, 0, "Bilder als BMP statt als PNG speichern"},
    {"hilfe", nullptr, TOptionKind::Help, 0, "diese Hilfe zeigen (auch -h, --help)"},
};

const TOption* FindOption(const std::string& Name) {
    if (Name == "help" || Name == "h") return &Options[std::size(Options) - 1];
    for (const TOption& Option : Options)
        if (Name == Option.Name) return &Option;
    return nullptr;
}

std::string OptionHelp(const TOption& Option) {
    const TSceneInputs Defaults;
    switch (Option.Kind) {
        case TOptionKind::Answer:
            return std::string(AnswerOptions[Option.Index].Help) +
                   " (Vorgabe: " + Defaults.Answers[Option.Index] + ")";
        case TOptionKind::Number:
            return std::string(Numbers[Option.Index].Help) +
                   " (Vorgabe: " + Utf8(Defaults.Texts[Option.Index]) + ")";
        default:
            return Option.Help;
    }
}

bool ParseSize(const std::string& Text, int& Width, int& Height) {
    const std::size_t Cross = Text.find_first_of("xX");
    if (Cross == std::string::npos) return false;
    const char* End = Text.data() + Text.size();
    auto W = std::from_chars(Text.data(), Text.data() + Cross, Width);
    auto H = std::from_chars(Text.data() + Cross + 1, End, Height);
    return W.ec == std::errc() && W.ptr == Text.data() + Cross && H.ec == std::errc() &&
           H.ptr == End && Width >= MinSurfaceSize && Width <= MaxSurfaceSize &&
           Height >= MinSurfaceSize && Height <= MaxSurfaceSize;
}

// Takes the value of one option.
bool TakeOption(const TOption& Option, const std::string& Utf8Value, TSeriesOptions& Result,
                std::string& Message) {
    const std::string Value = ToCp1252(QString::fromStdString(Utf8Value));
    switch (Option.Kind) {
        case TOptionKind::Answer:
            // As in the dialogue: the last character counts, an empty answer keeps the default.
            if (!Value.empty()) Result.Scene.Answers[Option.Index] = Value.back();
            return true;
        case TOptionKind::Number:
            Result.Scene.Texts[Option.Index] = Value;
            return true;
        case TOptionKind::Series:
            for (int i = 0; i < 7; ++i)
                if (Value == NumberOptionNames[i]) {
                    Result.SeriesNumber = i;
                    return true;
                }
            Message = "Unbekannte Zahl f\xC3\xBCr --reihe: " + Utf8Value;
            return false;
        case TOptionKind::From:
            Result.From = Value;
            return true;
        case TOptionKind::To:
            Result.To = Value;
            return true;
        case TOptionKind::Step:
            Result.Step = Value;
            return true;
        case TOptionKind::Size:
            if (ParseSize(Utf8Value, Result.Width, Result.Height)) return true;
            Message =
                "Die Gr\xC3\xB6\xC3\x9F"
                "e der Zeichenfl\xC3\xA4"
                "che muss Breite x H\xC3\xB6he "
                "sein, beide von " +
                std::to_string(MinSurfaceSize) + " bis " + std::to_string(MaxSurfaceSize) +
                " Pixel: " + Utf8Value;
            return false;
        case TOptionKind::Table:
            Result.TableFile = Utf8Value;
            return true;
        case TOptionKind::Pictures:
            Result.PictureBase = Utf8Value;
            return true;
        case TOptionKind::Exact:
            Result.ExactBase = Utf8Value;
            return true;
        case TOptionKind::Bitmap:
            Result.Bitmap = true;
            return true;
        case TOptionKind::Help:
            return true;
    }
    return true;
}

// Decimals of a number as typed, or -1 when it has an exponent.
int DecimalsOf(const std::string& Text) {
    if (Text.find_first_of("eE") != std::string::npos) return -1;
    const std::size_t Point = Text.find_first_of(".,");
    return Point == std::string::npos ? 0 : int(Text.size() - Point - 1);
}

// A value of the series as a text that reads back as the value: as many decimals as
// the typed range has, or twelve significant digits when it was typed with an exponent.
std::string SeriesValueText(Extended Value, int Decimals) {
    char Buffer[256];
    std::to_chars_result Written{};
    if (Decimals >= 0)
        Written = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed,
                                Decimals);
    if (Decimals < 0 || Written.ec != std::errc())
        Written =
            std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::general, 12);
    std::string Text(Buffer, Written.ptr);
    // A value that rounds to zero is 0, not -0.00.
    if (Text.front() == '-' && Text.find_first_not_of("-0.") == std::string::npos) Text.erase(0, 1);
    return Text;
}

Extended RangeValue(const std::string& Text, const char* Utf8What) {
    Extended Value = 0;
    if (!ReadReal(Text, Value)) Refuse(std::string(Utf8What) + " ist keine Zahl: " + Utf8(Text));
    if (!std::isfinite(Value))
        Refuse(std::string(Utf8What) + " ist zu gro\xC3\x9F, um damit zu rechnen: " + Utf8(Text));
    return Value;
}

// A field of the CSV table: quoted when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& Utf8Text) {
    if (Utf8Text.find_first_of(",\"\r\n") == std::string::npos) return Utf8Text;
    std::string Quoted = "\"";
    for (char C : Utf8Text) {
        if (C == '"') Quoted += '"';
        Quoted += C;
    }
    return Quoted + "\"";
}

// An extended value with twelve significant digits, independent of the locale.
std::string RealField(Extended Value) {
    char Buffer[64];
    const auto Written =
        std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::general, 12);
    return std::string(Buffer, Written.ptr);
}

constexpr int HelpIndent = 26;  // characters before an option's description
constexpr int HelpWidth = 90;   // characters of a help line

// Utf8Text broken at blanks into lines of at most Width characters; the lines after the
// first start after Indent blanks.
std::string Wrapped(const std::string& Utf8Text, int Indent, int Width) {
    const QStringList Words = QString::fromStdString(Utf8Text).split(' ', Qt::SkipEmptyParts);
    QString Text;
    int Column = Indent;
    for (const QString& Word : Words) {
        if (Column > Indent && Column + 1 + Word.size() > Width) {
            Text += '\n' + QString(Indent, ' ');
            Column = Indent;
        } else if (Column > Indent) {
            Text += ' ';
            ++Column;
        }
        Text += Word;
        Column += int(Word.size());
    }
    return Text.toStdString();
}

int DigitsOf(std::size_t Count) {
    return int(std::to_string(Count).size());
}

}  // namespace

std::string SeriesHelpText() {
    std::string Text =
        std::string("Aufruf: ") + ToolName +
        " [Optionen]\n\n"
        "Berechnet den Sonnenuntergang wie das Programm Sonnenuntergang, aber ohne Fenster:\n"
        "eine Szene oder eine Reihe von Szenen, in der eine der sieben Zahlen von --von bis\n"
        "--bis in Schritten von --schritt l\xC3\xA4uft. Jede Szene gibt eine Zeile der "
        "CSV-Tabelle\n"
        "und auf Wunsch nummerierte Bilder (die Einzelbilder eines Films).\n"
        "Antworten: j oder J ist ja, alles andere nein. Zahlen: Dezimalpunkt oder -komma.\n\n"
        "Optionen:\n";
    for (const TOption& Option : Options) {
        std::string Left = std::string("  --") + Option.Name;
        if (Option.ValueName) Left += std::string(" <") + Option.ValueName + ">";
        // Pad by characters, not bytes (the value names may hold umlauts).
        const int Shown = QString::fromStdString(Left).size();
        Left += std::string(std::size_t(std::max(2, HelpIndent - Shown)), ' ');
        Text += Left + Wrapped(OptionHelp(Option), HelpIndent, HelpWidth) + "\n";
    }
    Text +=
        "\nBeispiel: 41 Szenen von -1 bis 1 Grad Sonnenh\xC3\xB6he, Tabelle und Bilder:\n"
        "  " +
        std::string(ToolName) +
        " --reihe sonnenhoehe --von -1 --bis 1 --schritt 0.05 \\\n"
        "      --tabelle untergang.csv --bilder bilder/frame\n";
    return Text;
}

TParseResult ParseSeriesArguments(const std::vector<std::string>& Arguments, TSeriesOptions& Result,
                                  std::string& Message) {
    bool SeriesGiven = false;
    for (std::size_t i = 1; i < Arguments.size(); ++i) {
        const std::string& Argument = Arguments[i];
        std::string Name;
        if (Argument.starts_with("--"))
            Name = Argument.substr(2);
        else if (Argument == "-h")
            Name = "h";
        else {
            Message = "Unerwartetes Argument: " + Argument;
            return TParseResult::Failed;
        }
        std::string Value;
        bool ValueGiven = false;
        if (const std::size_t Equals = Name.find('='); Equals != std::string::npos) {
            Value = Name.substr(Equals + 1);
            Name.erase(Equals);
            ValueGiven = true;
        }
        const TOption* Option = FindOption(Name);
        if (Option == nullptr) {
            Message = "Unbekannte Option: --" + Name;
            return TParseResult::Failed;
        }
        if (Option->Kind == TOptionKind::Help)
            return Message = SeriesHelpText(), TParseResult::Help;
        if (Option->ValueName == nullptr && ValueGiven) {
            Message = std::string("Die Option --") + Option->Name + " hat keinen Wert";
            return TParseResult::Failed;
        }
        if (Option->ValueName != nullptr && !ValueGiven) {
            if (i + 1 == Arguments.size()) {
                Message = std::string("Der Option --") + Option->Name + " fehlt ihr Wert";
                return TParseResult::Failed;
            }
            Value = Arguments[++i];
        }
        if (!TakeOption(*Option, Value, Result, Message)) return TParseResult::Failed;
        SeriesGiven = SeriesGiven || Option->Kind == TOptionKind::From ||
                      Option->Kind == TOptionKind::To || Option->Kind == TOptionKind::Step ||
                      Option->Kind == TOptionKind::Series;
    }
    if (SeriesGiven) {
        if (Result.From.empty() || Result.To.empty() || Result.Step.empty()) {
            Message = "Eine Reihe braucht --von, --bis und --schritt";
            return TParseResult::Failed;
        }
        if (Result.SeriesNumber < 0) Result.SeriesNumber = 4;  // the sun's altitude
    }
    return TParseResult::Run;
}

std::vector<TSceneInputs> SeriesScenes(const TSeriesOptions& Options) {
    std::vector<TSceneInputs> Scenes;
    if (Options.SeriesNumber < 0) {
        Scenes.push_back(Options.Scene);
    } else {
        const Extended From = RangeValue(Options.From, "Der Anfang der Reihe");
        const Extended To = RangeValue(Options.To, "Das Ende der Reihe");
        const Extended Step = RangeValue(Options.Step, "Die Schrittweite der Reihe");
        if (Step == 0) Refuse("Die Schrittweite der Reihe darf nicht 0 sein");
        const Extended Steps = (To - From) / Step;
        if (Steps < -StepSlack)
            Refuse("Mit der Schrittweite " + Utf8(Options.Step) +
                   " f\xC3\xBChrt die Reihe nicht von " + Utf8(Options.From) + " nach " +
                   Utf8(Options.To));
        if (!(Steps < MaxScenes))
            Refuse("Die Reihe h\xC3\xA4tte mehr als " + std::to_string(MaxScenes) + " Szenen");
        const long Count = std::max(0L, long(std::floor(Steps + StepSlack))) + 1;
        const int Decimals = std::min({DecimalsOf(Options.From), DecimalsOf(Options.To),
                                       DecimalsOf(Options.Step)}) < 0
                                 ? -1
                                 : std::max({DecimalsOf(Options.From), DecimalsOf(Options.To),
                                             DecimalsOf(Options.Step)});
        for (long i = 0; i < Count; ++i) {
            TSceneInputs Scene = Options.Scene;
            Scene.Texts[Options.SeriesNumber] =
                SeriesValueText(From + Extended(i) * Step, Decimals);
            Scenes.push_back(Scene);
        }
    }
    for (const TSceneInputs& Scene : Scenes)
        CheckSceneInputs(Scene);
    return Scenes;
}

void PrepareSeriesSurface(int Width, int Height) {
    CreateDrawingSurface(Width, Height);
    OpenGraphics("Courier", 10, 0);
    UseColourPalette();
}

void SetUpSeriesScene(const TSceneInputs& Inputs) {
    for (int i = 0; i < 5; ++i) {
        *AnswerOptions[i].Answer = Inputs.Answers[i];
        // Direct reflex and glitter path are asked at sea only; over land they stay off.
        *AnswerOptions[i].Flag = IsYes(Inputs.Answers[i]) && (i <= SeaIndex || SeaMode);
    }
    ObserverPosition = TVector{};
    for (int i = 0; i < 7; ++i) {
        *Numbers[i].Text = Inputs.Texts[i];
        *Numbers[i].Value = i == MaxWaveSlopeIndex && !GlitterPathMode
                                ? MaxWaveSlopeRule.Convert(0)
                                : ConvertedNumber(i, Inputs.Texts[i]);
    }
    // Every scene as a first start: no result texts of an earlier scene survive.
    RaisingText.clear();
    FlatteningText.clear();
    TotalReflectionText.clear();
    SetUpScene();
}

std::string TableHeader() {
    std::string Line = "szene";
    for (const TAnswerOption& Answer : AnswerOptions)
        Line += std::string(",") + Answer.Name;
    for (const TNumberOption& Number : Numbers)
        Line += std::string(",") + Number.Header;
    Line +=
        ",sonne_sichtbar,optische_hebung_text,abplattung_text,totalreflexion_text,"
        "scheinbare_hoehe_grad,optische_hebung_grad,abplattung,totalreflexion_grad,"
        "sonne_oben_zeile,sonne_mitte_zeile,sonne_unten_zeile,horizont_zeile\n";
    return Line;
}

std::string TableRow(int SceneNumber) {
    std::string Line = std::to_string(SceneNumber);
    auto Add = [&Line](const std::string& Field) {
        Line += ',';
        Line += Field;
    };
    for (const TAnswerOption& Answer : AnswerOptions)
        Add(*Answer.Flag ? "j" : "n");
    for (const TNumberOption& Number : Numbers)
        Add(CsvField(Utf8(*Number.Text)));
    Add(SunSearch.SunVisible ? "1" : "0");
    for (const std::string* Result : {&RaisingText, &FlatteningText, &TotalReflectionText})
        Add(CsvField(Utf8(*Result)));
    // The sun's values only when the search found it.
    auto AddSun = [&Add](const std::string& Field) {
        Add(SunSearch.SunVisible ? Field : std::string());
    };
    AddSun(RealField(SunSearch.ApparentSunAltitude / DegreeFactor));
    AddSun(RealField((SunSearch.ApparentSunAltitude - SunAltitude) / DegreeFactor));
    AddSun(RealField(SunSearch.Flattening));
    Add(RealField(SunSearch.TotalReflectionAngle / DegreeFactor));
    AddSun(std::to_string(SunSearch.SunUpperRow));
    AddSun(std::to_string(SunCentreRow));
    AddSun(std::to_string(SunSearch.SunLowerRow));
    Add(std::to_string(HorizonRow));
    Line += '\n';
    return Line;
}

std::string FrameFileName(const std::string& Base, int Number, int Digits, bool Bitmap) {
    std::string Text = std::to_string(Number);
    if (int(Text.size()) < Digits) Text.insert(0, std::size_t(Digits) - Text.size(), '0');
    return Base + Text + (Bitmap ? ".bmp" : ".png");
}

void SaveSurface(const std::string& FileName, bool Bitmap) {
    const QString Name = QString::fromStdString(FileName);
    const QString Folder = QFileInfo(Name).path();
    std::error_code Failed;
    std::filesystem::create_directories(QFile::encodeName(Folder).toStdString(), Failed);
    if (Failed)
        Refuse("Der Ordner \xE2\x80\x9E" + Folder.toStdString() +
               "\xE2\x80\x9C kann nicht angelegt werden: " + GermanFileReason(Failed.value()));
    if (Bitmap) {
        // As the key "s" saves it (the file name in code page 1252).
        SaveImageRegion(ToCp1252(Name), 0, 0, MaxX(), MaxY());
        return;
    }
    // Encoded in memory and written as the key "s" writes its bitmap, so that a failing
    // file is named by its German reason.
    QByteArray Bytes;
    QBuffer Encoded(&Bytes);
    Encoded.open(QIODevice::WriteOnly);
    const std::string Failure =
        "Die Bilddatei \xE2\x80\x9E" + FileName + "\xE2\x80\x9C kann nicht geschrieben werden: ";
    if (!QImageWriter(&Encoded, "PNG").write(DrawingSurface.Image))
        Refuse(Failure + "das Bild l\xC3\xA4sst sich nicht ins PNG-Format umsetzen");
    if (const int Error = WriteWholeFile(Name, Bytes)) Refuse(Failure + GermanFileReason(Error));
}

void RunSeries(const TSeriesOptions& Options, std::FILE* Progress) {
    const std::vector<TSceneInputs> Scenes = SeriesScenes(Options);
    const bool ToStandardOutput = Options.TableFile == "-";
    std::FILE* Table = ToStandardOutput ? stdout : std::fopen(Options.TableFile.c_str(), "wb");
    if (Table == nullptr)
        Refuse("Die Tabelle \xE2\x80\x9E" + Options.TableFile +
               "\xE2\x80\x9C kann nicht angelegt werden: " + GermanFileReason(errno));
    struct TClose {
        std::FILE* File;
        bool Own;
        ~TClose() {
            if (Own && File) std::fclose(File);
        }
    } Closer{Table, !ToStandardOutput};
    auto Write = [&](const std::string& Line) {
        if (std::fputs(Line.c_str(), Table) < 0)
            Refuse("Die Tabelle \xE2\x80\x9E" + Options.TableFile +
                   "\xE2\x80\x9C kann nicht geschrieben werden: " + GermanFileReason(errno));
    };

    Write(TableHeader());
    PrepareSeriesSurface(Options.Width, Options.Height);
    const int Digits = std::max(3, DigitsOf(Scenes.size()));
    const bool ShowProgress = Progress != nullptr && Scenes.size() >= std::size_t(ProgressFrom);
    for (std::size_t i = 0; i < Scenes.size(); ++i) {
        const int Number = int(i) + 1;
        if (ShowProgress) {
            std::string Line =
                "Szene " + std::to_string(Number) + " von " + std::to_string(Scenes.size());
            if (Options.SeriesNumber >= 0)
                Line += std::string(": ") + NumberOptionNames[Options.SeriesNumber] + " = " +
                        Utf8(Scenes[i].Texts[Options.SeriesNumber]);
            std::fprintf(Progress, "\r%-60s", Line.c_str());
            std::fflush(Progress);
        }
        try {
            SetUpSeriesScene(Scenes[i]);
            Write(TableRow(Number));
            std::fflush(Table);
            if (Options.PictureBase.empty() && Options.ExactBase.empty()) continue;
            DrawScene();
            if (!Options.PictureBase.empty())
                SaveSurface(FrameFileName(Options.PictureBase, Number, Digits, Options.Bitmap),
                            Options.Bitmap);
            if (!Options.ExactBase.empty()) {
                // As the key "g": the exact image over the finished picture.
                DrawExactSun(SunSearch.SunLowerRow, SunSearch.SunUpperRow);
                SaveSurface(FrameFileName(Options.ExactBase, Number, Digits, Options.Bitmap),
                            Options.Bitmap);
            }
        } catch (const ProgramError& Error) {
            if (ShowProgress) std::fputs("\n", Progress);
            if (Scenes.size() == 1) throw;
            Refuse("Szene " + std::to_string(Number) + ": " + Error.what());
        }
    }
    if (ShowProgress) std::fputs("\n", Progress);
    if (!ToStandardOutput) {
        Closer.File = nullptr;
        if (std::fclose(Table) != 0)
            Refuse("Die Tabelle \xE2\x80\x9E" + Options.TableFile +
                   "\xE2\x80\x9C kann nicht geschrieben werden: " + GermanFileReason(errno));
    }
}

int SeriesMain(const std::vector<std::string>& Arguments) {
    TSeriesOptions Options;
    std::string Message;
    switch (ParseSeriesArguments(Arguments, Options, Message)) {
        case TParseResult::Help:
            std::fputs(Message.c_str(), stdout);
            return 0;
        case TParseResult::Failed:
            std::fprintf(stderr, "%s: %s\n(--hilfe zeigt alle Optionen)\n", ToolName,
                         Message.c_str());
            return 2;
        case TParseResult::Run:
            break;
    }
    try {
        RunSeries(Options, stderr);
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s: %s\n", ToolName, Error.what());
        return 1;
    }
    return 0;
}
