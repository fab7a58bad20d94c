// Refused input through the whole program: every kind of text that the dialogue
// refuses, typed into the real dialog at each question that refuses it. Each gets its
// German message and the question again with the text as typed; a text that is no
// number gets the bell glyph too. Either way the other answers are kept and the start
// completes with them.
#include "EndToEndHarness.h"

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The seven numbers as typed in every case: the sun well above the horizon keeps each
// start short (no exact image).
const std::vector<std::string> Typed = {"6371", "10", "1000", "3", "10", "4", "300"};
enum TNumber { Radius, Temperature_, Pressure, Height, Sun, Slope, Focal };
const char* const NumberNames[] = {"Radius", "Temperature", "Pressure", "Height",
                                   "Sun",    "Slope",       "Focal"};

struct TRefusedCase {
    const char* Name;
    TNumber Number;
    std::string Text;
    std::string Message;  // the whole message shown
    bool Bell;            // no number at all: the bell glyph too
};

// A failing row is named by its text, shortened.
void PrintTo(const TRefusedCase& Case, std::ostream* Out) {
    *Out << '"' << Case.Text.substr(0, 30) << (Case.Text.size() > 30 ? "..." : "") << '"';
}

std::vector<TRefusedCase> RefusedCases() {
    const std::string NotPositive[] = {"Der Erdradius muss größer als 0 km sein",
                                       "",
                                       "Der Bodendruck muss größer als 0 mbar sein",
                                       "",
                                       "",
                                       "",
                                       "Die Brennweite muss größer als 0 mm sein"};
    const char* const Subjects[] = {
        "Der Erdradius",      "Die Temperatur",     "Der Bodendruck", "Die Höhe des Beobachters",
        "Die Höhe der Sonne", "Die Maximalneigung", "Die Brennweite"};
    const std::string BelowAbsoluteZero =
        "Die Temperatur muss über dem absoluten Nullpunkt von -273,15 °C liegen";
    std::vector<TRefusedCase> Cases;
    for (TNumber N : {Radius, Pressure, Focal}) {
        Cases.push_back({"Zero", N, "0", NotPositive[N] + ": 0", false});
        Cases.push_back({"MinusOne", N, "-1", NotPositive[N] + ": -1", false});
    }
    Cases.push_back(
        {"AbsoluteZero", Temperature_, "-273.15", BelowAbsoluteZero + ": -273.15", false});
    Cases.push_back(
        {"BelowAbsoluteZero", Temperature_, "-300", BelowAbsoluteZero + ": -300", false});
    for (TNumber N : {Radius, Temperature_, Pressure, Height, Sun, Slope, Focal}) {
        Cases.push_back({"Huge", N, "1e5000",
                         std::string(Subjects[N]) + " ist zu groß, um damit zu rechnen: 1e5000",
                         false});
        // Too large below 0: the rule's own sentence where there is one.
        const std::string NegativeRule =
            N == Temperature_ ? BelowAbsoluteZero
            : !NotPositive[N].empty()
                ? NotPositive[N]
                : std::string(Subjects[N]) + " ist zu klein, um damit zu rechnen";
        Cases.push_back({"HugeNegative", N, "-1e5000", NegativeRule + ": -1e5000", false});
        Cases.push_back({"Letters", N, "abc", "„abc“ ist keine Zahl", true});
        Cases.push_back({"Empty", N, "", "Das Feld ist leer: bitte eine Zahl eingeben", true});
    }
    Cases.push_back({"TrailingBlank", Radius, "6370 ",
                     "„6370 “ ist keine Zahl: am Ende steht ein Leerzeichen", true});
    Cases.push_back({"ThousandsSeparator", Pressure, "1,013.5",
                     "„1,013.5“ ist keine Zahl: sie darf nur ein Komma oder einen Punkt "
                     "enthalten (keine Tausendertrennung)",
                     true});
    // Long texts: named by their first 20 and last 10 characters.
    Cases.push_back(
        {"LongDigits", Radius, "1" + std::string(199, '0') + "e9999",
         "Der Erdradius ist zu groß, um damit zu rechnen: 10000000000000000000…00000e9999", false});
    Cases.push_back({"LongLetters", Sun, std::string(200, 'x'),
                     "„xxxxxxxxxxxxxxxxxxxx…xxxxxxxxxx“ ist keine Zahl", true});
    return Cases;
}

class RefusedInput : public EndToEndTest, public testing::WithParamInterface<TRefusedCase> {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        SceneHooks.ReportRefusedNumber = [this](const std::string& Message) {
            Refusals.push_back(Message);
        };
        // The text cursor's column each time the dialog is shown.
        EingabeDialog->installEventFilter(&CursorWatch);
    }
    void TearDown() override {
        if (EingabeDialog != nullptr) EingabeDialog->removeEventFilter(&CursorWatch);
        SceneHooks.ReportRefusedNumber = SavedReportRefusedNumber;
        EndToEndTest::TearDown();
    }
    std::vector<std::string> Refusals;
    struct TCursorWatch : QObject {
        std::set<int> Columns;
        bool eventFilter(QObject*, QEvent* Event) override {
            if (Event->type() == QEvent::Show) Columns.insert(TextCursorX);
            return false;
        }
    } CursorWatch;
    const std::set<int>& CursorColumns = CursorWatch.Columns;
    const std::function<void(const std::string&)> SavedReportRefusedNumber =
        SceneHooks.ReportRefusedNumber;
};

TEST_P(RefusedInput, MessageOrBellThenTheSameQuestionWithTheOtherAnswersKept) {
    const TRefusedCase& Case = GetParam();
    // Yes to every question, so that all seven numbers are asked.
    std::vector<std::optional<std::string>> Answers = {"j", "n", "j", "j", "j"};
    for (int i = 0; i < 7; ++i) {
        if (i == Case.Number) Answers.push_back(Case.Text);
        Answers.push_back(Typed[std::size_t(i)]);
    }
    ASSERT_TRUE(StartWith(Answers)) << "the start did not complete";

    // The message, and one bell glyph written at the text cursor for a text that is no
    // number at all, which moves the cursor on.
    EXPECT_THAT(Refusals, testing::ElementsAre(Case.Message));
    EXPECT_EQ(CursorColumns.size(), Case.Bell ? 2u : 1u)
        << (Case.Bell ? "one bell glyph" : "no bell glyph");

    // The question once more, with the refused text offered again.
    ASSERT_EQ(Asked.size(), 13u);
    const std::size_t At = 5 + std::size_t(Case.Number);
    EXPECT_EQ(Asked[At + 1].Prompt, Asked[At].Prompt);
    EXPECT_EQ(Asked[At + 1].Offered, Case.Text);
    // Every answer kept, the start completed with them.
    const std::vector<std::string> Texts = {
        SceneInputs.EarthRadiusText,    SceneInputs.TemperatureText, SceneInputs.GroundPressureText,
        SceneInputs.ObserverHeightText, SceneInputs.SunAltitudeText, SceneInputs.MaxWaveSlopeText,
        SceneInputs.FocalLengthText};
    EXPECT_EQ(Texts, Typed);
    EXPECT_TRUE(Scene.ColourMode && Scene.SeaMode && Scene.DirectReflexMode &&
                Scene.GlitterPathMode);
    EXPECT_FALSE(Atmosphere.HomogeneousAtmosphere);
    EXPECT_EQ(Atmosphere.EarthRadius, 6371000);
    EXPECT_EQ(Scene.FocalLength, 300);
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

INSTANTIATE_TEST_SUITE_P(EveryRefusal, RefusedInput, testing::ValuesIn(RefusedCases()),
                         [](const testing::TestParamInfo<TRefusedCase>& Info) {
                             return std::string(NumberNames[Info.param.Number]) + Info.param.Name;
                         });

}  // namespace
