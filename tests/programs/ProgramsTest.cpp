// The programs as a script or a packager starts them: their command lines, exit codes and
// texts on standard output and standard error, and their manual pages. They run without
// any graphical session (no DISPLAY, no platform chosen): a program that opened a window
// would abort.
#include "scene/SceneCommandLine.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TRun {
    int ExitCode = -1;
    std::string Out, Err;
};

TRun RunProgram(const char* Program, const std::vector<std::string>& Arguments,
                const char* StandardOutput = nullptr) {
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        Environment.remove(Name);
    Process.setProcessEnvironment(Environment);
    if (StandardOutput != nullptr) Process.setStandardOutputFile(StandardOutput);
    QStringList List;
    for (const std::string& Argument : Arguments)
        List += QString::fromStdString(Argument);
    Process.start(Program, List);
    TRun Result;
    if (!Process.waitForFinished(30000) || Process.exitStatus() != QProcess::NormalExit)
        return Result;
    Result.ExitCode = Process.exitCode();
    Result.Out = Process.readAllStandardOutput().toStdString();
    Result.Err = Process.readAllStandardError().toStdString();
    return Result;
}

std::string ReadFile(const QString& Name) {
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll().toStdString() : "<missing>";
}

// The newest release of the AppStream metadata: the version the programs must name.
std::string ReleasedVersion() {
    const QString Metainfo = QString::fromStdString(
        ReadFile(SUNSET_SOURCE_DIR "/data/de.sonnenuntergang.sonnenuntergang.metainfo.xml"));
    const QRegularExpressionMatch Match =
        QRegularExpression("<release version=\"([^\"]+)\"").match(Metainfo);
    return Match.hasMatch() ? Match.captured(1).toStdString() : "<none>";
}

const char* const Refused = "\n(--hilfe zeigt alle Optionen)\n";

struct TProgramCase {
    const char* Name;
    std::vector<std::string> Arguments;
    int ExitCode;
    std::string Out;  // "<usage>": the usage text; "<version>": the version text
    std::string Err;
};

const TProgramCase ProgramCases[] = {
    {"Version", {"--version"}, 0, "<version>", ""},
    {"Hilfe", {"--hilfe"}, 0, "<usage>", ""},
    {"Help", {"--help"}, 0, "<usage>", ""},
    {"H", {"-h"}, 0, "<usage>", ""},
    {"QtsOwnOptionsLeftToQt", {"-platform", "offscreen", "--version"}, 0, "<version>", ""},
    {"UnknownOption",
     {"--unbekannt"},
     2,
     "",
     std::string("Sonnenuntergang: Unbekannte Option: --unbekannt") + Refused},
    {"Argument",
     {"bild.bmp"},
     2,
     "",
     std::string("Sonnenuntergang: Unerwartetes Argument: bild.bmp") + Refused},
};

class ProgramCommandLine : public testing::TestWithParam<TProgramCase> {};

TEST_P(ProgramCommandLine, AnswersWithoutAWindow) {
    const TProgramCase& Case = GetParam();
    const TRun Result = RunProgram(SUNSET_PROGRAM, Case.Arguments);
    EXPECT_EQ(Result.ExitCode, Case.ExitCode);
    if (Case.Out == "<usage>")
        EXPECT_EQ(Result.Out, UsageText(ProgramUsage(), SceneOptions()));
    else if (Case.Out == "<version>")
        EXPECT_EQ(Result.Out, VersionText("Sonnenuntergang"));
    else
        EXPECT_EQ(Result.Out, Case.Out);
    EXPECT_EQ(Result.Err, Case.Err);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramCommandLine, testing::ValuesIn(ProgramCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Programs, VersionIsTheReleaseOfTheMetadata) {
    const TRun Result = RunProgram(SUNSET_PROGRAM, {"--version"});
    EXPECT_EQ(Result.Out.substr(0, Result.Out.find('\n')), "Sonnenuntergang " + ReleasedVersion());
}

TEST(Programs, AFullStandardOutputIsAFailure) {
    for (const char* Option : {"--version", "--hilfe"}) {
        const TRun Result = RunProgram(SUNSET_PROGRAM, {Option}, "/dev/full");
        EXPECT_EQ(Result.ExitCode, 1) << Option;
        EXPECT_EQ(Result.Err,
                  "Sonnenuntergang: Die Standardausgabe kann nicht geschrieben werden: "
                  "Kein Platz mehr auf dem Datenträger\n")
            << Option;
    }
}

TEST(Programs, ManualPageHasEveryOptionAndRendersWithoutWarnings) {
    const QString Page = SUNSET_MANUAL_PAGES "/Sonnenuntergang.1";
    const std::string Text = ReadFile(Page);
    ASSERT_NE(Text, "<missing>");
    EXPECT_TRUE(Text.starts_with(".TH SONNENUNTERGANG 1 ")) << Text.substr(0, 80);
    EXPECT_NE(Text.find("\"Sonnenuntergang " + ReleasedVersion() + "\""), std::string::npos);
    std::vector<std::string> Options{"hilfe", "help", "version"};
    for (const TCommandOption& Option : SceneOptions())
        Options.push_back(Option.Name);
    for (const std::string& Name : Options)
        EXPECT_NE(Text.find("\\-\\-" + Name), std::string::npos) << Name;
    for (const char* Section : {".SH BEZEICHNUNG", ".SH \"ÜBERSICHT\"", ".SH BESCHREIBUNG",
                                ".SH \"OPTIONEN\"", ".SH \"DATEIEN\"", ".SH \"SIEHE AUCH\""})
        EXPECT_NE(Text.find(Section), std::string::npos) << Section;

    if (QStandardPaths::findExecutable("man").isEmpty()) GTEST_SKIP() << "man is not installed";
    QProcess Man;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert("LC_ALL", "C.UTF-8");
    Environment.insert("MANWIDTH", "80");
    Man.setProcessEnvironment(Environment);
    Man.start("man", {"--warnings", "-E", "UTF-8", "-l", Page});
    ASSERT_TRUE(Man.waitForFinished(30000));
    EXPECT_EQ(Man.exitCode(), 0);
    EXPECT_EQ(Man.readAllStandardError().toStdString(), "");
    const std::string Shown = Man.readAllStandardOutput().toStdString();
    EXPECT_NE(Shown.find("Refraktion der untergehenden Sonne"), std::string::npos);
    EXPECT_NE(Shown.find("Sonnenuntergang-Serie(1)"), std::string::npos);
}

}  // namespace
