// One start of the scene: defaults and data log, the help text, the yes/no questions
// and the numbers, converted to m, K, Pa and rad, then the scene set-up.
#include "graphics/Encoding.h"
#include "graphics/KernGraf.h"
#include "graphics/ModulGraf.h"
#include "scene/Scene.h"
#include "shell/FensterGraf.h"

#include <QFile>
#include <QMessageBox>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

std::function<void(const std::string& Utf8Message)> ReportRefusedNumber =
    [](const std::string& Utf8Message) {
        QMessageBox::warning(Grundfenster, QStringLiteral("Eingabe"),
                             QString::fromUtf8(Utf8Message.c_str()));
    };

namespace {

[[noreturn]] void FailOnFile(const char* Action, const std::string& Name, int Error) {
    throw ProgramError(std::string("Die Datei \xE2\x80\x9E") +
                       QString::fromLocal8Bit(Name.c_str()).toStdString() +
                       "\xE2\x80\x9C kann nicht " + Action + " werden: " + GermanFileReason(Error));
}

bool IsYes(char Answer) {
    return Answer == 'J' || Answer == 'j';
}

// Asks a yes/no question; the flag is true exactly for 'J' or 'j'.
bool AskYesNo(const char* Utf8Prompt, char& Answer) {
    InputChar(Cp1252(Utf8Prompt), Answer);
    return IsYes(Answer);
}

// Asks a number until it reads and its converted value can be computed with
// (NumberRefusal). A refused text or value is reported and asked again as typed.
Extended AskNumber(const char* Utf8Prompt, std::string& Text, const TNumberRule& Rule) {
    const std::string Prompt = Cp1252(Utf8Prompt);
    for (;;) {
        Extended Entered = 0;
        InputReal(Prompt, Text, Entered, ReportRefusedNumber);
        const Extended Value = Rule.Convert(Entered);
        const std::string Refusal = NumberRefusal(Rule, Value, Text);
        if (Refusal.empty()) return Value;
        ReportRefusedNumber(Refusal);
    }
}

}  // namespace

// The executable's file name without directory and extension, as the caption's title;
// a name without an extension stays as it is.
std::string ImageBaseNameOf(const std::string& ExecutablePath) {
    return ProgramTitleOf(ExecutablePath);
}

void InitDefaults() {
    // A log that cannot be created is reported once, at the end: the defaults are then
    // done, and the next start goes on without the log instead of failing again at once.
    const char* CreationFailure = nullptr;
    int CreationError = 0;
    if (!FileExists(DataLogName)) {
        std::FILE* Created = std::fopen(DataLogName, "ab");
        if (Created == nullptr) {
            CreationFailure = "angelegt";
            CreationError = errno;
        } else {
            const bool Written = std::fputs("\r\n", Created) >= 0;
            const int WriteError = errno;
            if (std::fclose(Created) != 0 || !Written) {
                CreationFailure = "beschrieben";
                CreationError = Written ? errno : WriteError;
            }
        }
    }
    ImageBaseName = ImageBaseNameOf(ExecutablePath());
    UseColourPalette();
    ImageCount = 0;

    // (Assigned as strings: GCC 12 warns falsely on short literals here.)
    EarthRadiusText = std::string("6370");
    TemperatureText = std::string("0");
    GroundPressureText = std::string("1013");
    ObserverHeightText = std::string("2");
    SunAltitudeText = std::string("0.2");
    MaxWaveSlopeText = std::string("5");
    FocalLengthText = std::string("200");
    DefaultsDone = true;

    ColourAnswer = 'j';
    HomogeneousAnswer = 'n';
    SeaAnswer = 'j';
    DirectReflexAnswer = 'n';
    GlitterPathAnswer = 'j';
    QuestionsPending = true;

    if (DataLog != nullptr) std::fclose(DataLog);
    DataLog = std::fopen(DataLogName, "ab");
    if (CreationFailure != nullptr) FailOnFile(CreationFailure, DataLogName, CreationError);
    if (DataLog == nullptr)
        FailOnFile(
            "zum Anf\xC3\xBCgen ge\xC3\xB6"
            "ffnet",
            DataLogName, errno);
}

void ListHelpText() {
    // The help text beside the executable, else the one of the installation. The paths
    // are in the file system's encoding, not program texts, so they are tested here as
    // FileExists tests a name: a file that opens for reading.
    std::ifstream File;
    const std::string* Found = nullptr;
    for (const std::string* Name : {&HelpFileName, &InstalledHelpFileName}) {
        std::error_code NoDirectory;
        if (Name->empty() || std::filesystem::is_directory(*Name, NoDirectory)) continue;
        File.open(*Name, std::ios::binary);
        if (File) {
            Found = Name;
            break;
        }
        File.clear();
    }
    MoveTextCursor(0, CharHeight);
    if (Found == nullptr) {
        // One line instead of a blank screen, so that a misplaced file is noticed.
        QStringList Places;
        for (const std::string* Name : {&HelpFileName, &InstalledHelpFileName})
            if (!Name->empty())
                Places += QStringLiteral("\u201E%1\u201C").arg(QFile::decodeName(Name->c_str()));
        WriteLine(ToCp1252(QStringLiteral("Hilfetext nicht gefunden (gesucht: %1)")
                               .arg(Places.join(QStringLiteral(", ")))));
        return;
    }
    errno = 0;  // a failed read names its own reason, not an older one
    std::string Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    if (File.bad()) FailOnFile("gelesen", *Found, errno);
    if (Bytes.starts_with("\xEF\xBB\xBF")) Bytes.erase(0, 3);  // UTF-8 byte order mark
    const std::string Text = FileTextToCp1252(Bytes);

    // One line per line end (LF or CR LF); a last line without a line end counts too.
    std::size_t Start = 0;
    while (Start < Text.size()) {
        std::size_t LineEnd = Text.find('\n', Start);
        if (LineEnd == std::string::npos) LineEnd = Text.size();
        std::size_t Length = LineEnd - Start;
        if (Length > 0 && Text[Start + Length - 1] == '\r') --Length;
        WriteLine(Text.substr(Start, Length));
        Start = LineEnd + 1;
    }
}

void SceneStart() {
    // Nested ticks during the dialogs find the dialog active and return here.
    if (!MainWindowActive()) return;
    if (!DefaultsDone) InitDefaults();
    ClearScreen();
    ListHelpText();

    if (QuestionsPending) {
        ColourMode = AskYesNo("Soll farbig gezeichnet werden (j/n) ?", ColourAnswer);
        Atmosphere.HomogeneousAtmosphere =
            AskYesNo("Soll mit homogener Atmosphäre gerechnet werden (j/n) ?", HomogeneousAnswer);
        SeaMode = AskYesNo("Soll der Untergang am Meer beobachtet werden (j/n) ?", SeaAnswer);
        if (SeaMode) {
            DirectReflexMode =
                AskYesNo("Soll der direkte Reflex gezeichnet werden (j/n) ?", DirectReflexAnswer);
            GlitterPathMode =
                AskYesNo("Soll das Schwert der Sonne gezeichnet werden (j/n) ?", GlitterPathAnswer);
        }
        QuestionsPending = false;
    }

    // km -> m, degrees Celsius -> K, mbar -> Pa, degrees -> rad; mm and m stay.
    Atmosphere.EarthRadius = AskNumber("Erdradius in km", EarthRadiusText, EarthRadiusRule);
    Atmosphere.Temperature =
        AskNumber("Temperatur in Grad Celsius", TemperatureText, TemperatureRule);
    Atmosphere.GroundPressure =
        AskNumber("Bodendruck in mbar", GroundPressureText, GroundPressureRule);
    ObserverPosition.Z = AskNumber(SeaMode ? " Höhe des Beobachters über der Wasseroberfläche in m"
                                           : " Höhe des Beobachters über dem Boden in m",
                                   ObserverHeightText, ObserverHeightRule);
    SunAltitude =
        AskNumber(" (geometrische) Höhe der Sonne in Grad ", SunAltitudeText, SunAltitudeRule);
    if (GlitterPathMode)
        MaxWaveSlope = AskNumber(" Maximalneigung der Wasseroberfläche in Grad", MaxWaveSlopeText,
                                 MaxWaveSlopeRule);
    else
        MaxWaveSlope = MaxWaveSlopeRule.Convert(0);
    FocalLength = AskNumber(" Objektivbrennweite in mm: ", FocalLengthText, FocalLengthRule);

    SetUpScene();
    StartDone = true;
    Aborted = false;
}
