// Refused input through the whole program: every kind of text that the dialogue
// refuses, typed into the real dialog at each question that refuses it. A number that
// cannot be computed with gets its German message and the question again with the text
// as typed; a text that is no number gets the bell glyph and the question again. Either
// way the other answers are kept and the start completes with them.
#include "EndToEndHarness.h"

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
    TNumber Number;
    std::string Text;
    // The message's sentence before ": " and the typed text; empty: no number at all,
    // answered by the bell glyph.
    std::string Message;
};

std::string TooLarge(const char* Subject) {
    return std::string(Subject) + " ist zu groß, um damit zu rechnen";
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
    std::vector<TRefusedCase> Cases;
    for (TNumber N : {Radius, Pressure, Focal}) {
        Cases.push_back({N, "0", NotPositive[N]});
        Cases.push_back({N, "-1", NotPositive[N]});
    }
    Cases.push_back({Temperature_, "-273.15",
                     "Die Temperatur muss über dem absoluten Nullpunkt von -273,15 °C liegen"});
    Cases.push_back({Temperature_, "-300",
                     "Die Temperatur muss über dem absoluten Nullpunkt von -273,15 °C liegen"});
    for (TNumber N : {Radius, Temperature_, Pressure, Height, Sun, Slope, Focal}) {
        Cases.push_back({N, "1e5000", TooLarge(Subjects[N])});
        Cases.push_back({N, "abc", ""});
        Cases.push_back({N, "", ""});
    }
    return Cases;
}

class RefusedInput : public EndToEndTest, public testing::WithParamInterface<TRefusedCase> {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        ReportRefusedNumber = [this](const std::string& Message) { Refusals.push_back(Message); };
        // The text cursor's column each time the dialog is shown.
        EingabeDialog->installEventFilter(&CursorWatch);
    }
    void TearDown() override {
        if (EingabeDialog != nullptr) EingabeDialog->removeEventFilter(&CursorWatch);
        ReportRefusedNumber = SavedReportRefusedNumber;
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
    const std::function<void(const std::string&)> SavedReportRefusedNumber = ReportRefusedNumber;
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

    // A message, or else one bell glyph written at the text cursor, which moves it on.
    if (Case.Message.empty()) {
        EXPECT_TRUE(Refusals.empty()) << Refusals.front();
        EXPECT_EQ(CursorColumns.size(), 2u) << "one bell glyph";
    } else {
        EXPECT_THAT(Refusals, testing::ElementsAre(Case.Message + ": " + Case.Text));
        EXPECT_EQ(CursorColumns.size(), 1u) << "no bell glyph";
    }

    // The question once more, with the refused text offered again.
    ASSERT_EQ(Asked.size(), 13u);
    const std::size_t At = 5 + std::size_t(Case.Number);
    EXPECT_EQ(Asked[At + 1].Prompt, Asked[At].Prompt);
    EXPECT_EQ(Asked[At + 1].Offered, Case.Text);
    // Every answer kept, the start completed with them.
    const std::vector<std::string> Texts = {EarthRadiusText,    TemperatureText, GroundPressureText,
                                            ObserverHeightText, SunAltitudeText, MaxWaveSlopeText,
                                            FocalLengthText};
    EXPECT_EQ(Texts, Typed);
    EXPECT_TRUE(ColourMode && SeaMode && DirectReflexMode && GlitterPathMode);
    EXPECT_FALSE(Atmosphere.HomogeneousAtmosphere);
    EXPECT_EQ(Atmosphere.EarthRadius, 6371000);
    EXPECT_EQ(FocalLength, 300);
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

INSTANTIATE_TEST_SUITE_P(EveryRefusal, RefusedInput, testing::ValuesIn(RefusedCases()),
                         [](const testing::TestParamInfo<TRefusedCase>& Info) {
                             std::string Name = NumberNames[Info.param.Number];
                             const std::string& T = Info.param.Text;
                             Name += T.empty()        ? "Empty"
                                     : T == "abc"     ? "Letters"
                                     : T == "1e5000"  ? "Huge"
                                     : T == "0"       ? "Zero"
                                     : T == "-1"      ? "MinusOne"
                                     : T == "-273.15" ? "AbsoluteZero"
                                                      : "BelowAbsoluteZero";
                             return Name;
                         });

}  // namespace
