// Sonnenuntergang-Serie: the options of the command line and the help.
#include "companion/Serie.h"

#include "graphics/Encoding.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <charconv>

const TAnswerOption AnswerOptions[5] = {
    {"farbig", "farbig zeichnen, sonst in Graustufen", &TSceneInputs::ColourAnswer,
     &TSceneModes::ColourMode},
    {"homogen", "mit homogener Atmosphäre rechnen, sonst mit barometrischer Abnahme der Dichte",
     &TSceneInputs::HomogeneousAnswer, &TSceneModes::HomogeneousAtmosphere},
    {"meer", "Untergang am Meer, sonst über flachem Land", &TSceneInputs::SeaAnswer,
     &TSceneModes::SeaMode},
    {"reflex", "den direkten Reflex zeichnen (nur am Meer)", &TSceneInputs::DirectReflexAnswer,
     &TSceneModes::DirectReflexMode},
    {"schwert", "das Schwert der Sonne zeichnen (nur am Meer)", &TSceneInputs::GlitterPathAnswer,
     &TSceneModes::GlitterPathMode},
};

const TNumberOption NumberOptions[7] = {
    {"erdradius", "erdradius_km", "km", "Erdradius in km", &TSceneInputs::EarthRadiusText},
    {"temperatur", "temperatur_c", "°C", "Temperatur in Grad Celsius",
     &TSceneInputs::TemperatureText},
    {"bodendruck", "bodendruck_mbar", "mbar", "Bodendruck in mbar",
     &TSceneInputs::GroundPressureText},
    {"hoehe", "hoehe_m", "m",
     "Höhe des Beobachters über der Wasseroberfläche (am Meer) oder dem Boden in m",
     &TSceneInputs::ObserverHeightText},
    {"sonnenhoehe", "sonnenhoehe_grad", "Grad", "(geometrische) Höhe der Sonne in Grad",
     &TSceneInputs::SunAltitudeText},
    {"wellenneigung", "wellenneigung_grad", "Grad",
     "Maximalneigung der Wasseroberfläche in Grad (nur mit dem Schwert der Sonne)",
     &TSceneInputs::MaxWaveSlopeText},
    {"brennweite", "brennweite_mm", "mm", "Objektivbrennweite in mm",
     &TSceneInputs::FocalLengthText},
};

void TakeAnswer(const std::string& Value, char& Answer) {
    if (!Value.empty()) Answer = Value.back();
}

namespace {

constexpr const char* ToolName = "Sonnenuntergang-Serie";
constexpr int MinSurfaceSize = 100;   // pixels
constexpr int MaxSurfaceSize = 8192;  // pixels
constexpr int HelpIndent = 26;        // characters before an option's description
constexpr int HelpWidth = 90;         // characters of a help line

// The options besides the answers and the numbers.
enum class TOptionKind { Series, From, To, Step, Size, Table, Pictures, Exact, Bitmap, Help };

struct TOption {
    const char* Name;
    const char* ValueName;  // nullptr: a switch without a value
    TOptionKind Kind;
    const char* Help;  // German, UTF-8
};
const TOption OtherOptions[] = {
    {"reihe", "Name", TOptionKind::Series,
     "die Zahl, die die Reihe durchläuft: erdradius, temperatur, bodendruck, hoehe, "
     "sonnenhoehe, wellenneigung oder brennweite (Vorgabe: sonnenhoehe)"},
    {"von", "Wert", TOptionKind::From, "erster Wert der Reihe, in der Einheit der Zahl"},
    {"bis", "Wert", TOptionKind::To, "letzter Wert der Reihe (eingeschlossen)"},
    {"schritt", "Wert", TOptionKind::Step, "Schrittweite der Reihe"},
    {"groesse", "BxH", TOptionKind::Size,
     "Breite x Höhe der Zeichenfläche in Pixeln (Vorgabe: 1920x1080)"},
    {"tabelle", "Datei", TOptionKind::Table,
     "die CSV-Tabelle in diese Datei schreiben; - ist die Standardausgabe (Vorgabe: -)"},
    {"bilder", "Präfix", TOptionKind::Pictures,
     "das Bild jeder Szene mit seiner Beschriftung als <Präfix>001.png, <Präfix>002.png … "
     "speichern"},
    {"genau", "Präfix", TOptionKind::Exact,
     "das Bild jeder Szene mit der genauen Form der Sonne (wie Taste \"g\") als "
     "<Präfix>001.png … speichern"},
    {"bmp", nullptr, TOptionKind::Bitmap, "Bilder als BMP statt als PNG speichern"},
    {"hilfe", nullptr, TOptionKind::Help, "diese Hilfe zeigen (auch -h, --help)"},
};

// An option of the command line: exactly one of the three is set.
struct TFound {
    const TAnswerOption* Answer = nullptr;
    const TNumberOption* Number = nullptr;
    const TOption* Other = nullptr;
    const char* Name() const { return Answer ? Answer->Name : Number ? Number->Name : Other->Name; }
    bool TakesValue() const { return Other == nullptr || Other->ValueName != nullptr; }
};

bool FindOption(const std::string& Name, TFound& Found) {
    const std::string Wanted = Name == "help" || Name == "h" ? "hilfe" : Name;
    for (const TAnswerOption& Answer : AnswerOptions)
        if (Wanted == Answer.Name) return Found.Answer = &Answer, true;
    for (const TNumberOption& Number : NumberOptions)
        if (Wanted == Number.Name) return Found.Number = &Number, true;
    for (const TOption& Other : OtherOptions)
        if (Wanted == Other.Name) return Found.Other = &Other, true;
    return false;
}

const TNumberOption& SunAltitudeOption() {
    for (const TNumberOption& Number : NumberOptions)
        if (Number.Text == &TSceneInputs::SunAltitudeText) return Number;
    return NumberOptions[0];  // not reached
}

std::string Utf8(const std::string& Cp1252Text) {
    return FromCp1252(Cp1252Text).toStdString();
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
bool TakeOption(const TFound& Option, const std::string& Utf8Value, TSeriesOptions& Result,
                std::string& Message) {
    const std::string Value = ToCp1252(QString::fromStdString(Utf8Value));
    if (Option.Answer) {
        TakeAnswer(Value, Result.Scene.*Option.Answer->Answer);
        return true;
    }
    if (Option.Number) {
        Result.Scene.*Option.Number->Text = Value;
        return true;
    }
    switch (Option.Other->Kind) {
        case TOptionKind::Series:
            for (const TNumberOption& Number : NumberOptions)
                if (Value == Number.Name) {
                    Result.Series = &Number;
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

// One line of the help: "  --Name <Value>", padded, and the wrapped description.
std::string HelpLine(const char* Name, const char* ValueName, const std::string& Help) {
    std::string Left = std::string("  --") + Name;
    if (ValueName) Left += std::string(" <") + ValueName + ">";
    // Pad by characters, not bytes (the value names may hold umlauts).
    const int Shown = QString::fromStdString(Left).size();
    Left += std::string(std::size_t(std::max(2, HelpIndent - Shown)), ' ');
    return Left + Wrapped(Help, HelpIndent, HelpWidth) + "\n";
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
    const TSceneInputs& Defaults = DefaultSceneInputs();
    for (const TAnswerOption& Answer : AnswerOptions)
        Text += HelpLine(Answer.Name, "j/n",
                         std::string(Answer.Help) + " (Vorgabe: " + Defaults.*Answer.Answer + ")");
    for (const TNumberOption& Number : NumberOptions)
        Text +=
            HelpLine(Number.Name, Number.Unit,
                     std::string(Number.Help) + " (Vorgabe: " + Utf8(Defaults.*Number.Text) + ")");
    for (const TOption& Other : OtherOptions)
        Text += HelpLine(Other.Name, Other.ValueName, Other.Help);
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
        TFound Option;
        if (!FindOption(Name, Option)) {
            Message = "Unbekannte Option: --" + Name;
            return TParseResult::Failed;
        }
        if (Option.Other && Option.Other->Kind == TOptionKind::Help)
            return Message = SeriesHelpText(), TParseResult::Help;
        if (!Option.TakesValue() && ValueGiven) {
            Message = std::string("Die Option --") + Option.Name() + " hat keinen Wert";
            return TParseResult::Failed;
        }
        if (Option.TakesValue() && !ValueGiven) {
            if (i + 1 == Arguments.size()) {
                Message = std::string("Der Option --") + Option.Name() + " fehlt ihr Wert";
                return TParseResult::Failed;
            }
            Value = Arguments[++i];
        }
        if (!TakeOption(Option, Value, Result, Message)) return TParseResult::Failed;
        SeriesGiven = SeriesGiven || (Option.Other && (Option.Other->Kind == TOptionKind::From ||
                                                       Option.Other->Kind == TOptionKind::To ||
                                                       Option.Other->Kind == TOptionKind::Step ||
                                                       Option.Other->Kind == TOptionKind::Series));
    }
    if (SeriesGiven) {
        if (Result.From.empty() || Result.To.empty() || Result.Step.empty()) {
            Message = "Eine Reihe braucht --von, --bis und --schritt";
            return TParseResult::Failed;
        }
        if (Result.Series == nullptr) Result.Series = &SunAltitudeOption();
    }
    return TParseResult::Run;
}
