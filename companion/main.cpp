// SPDX-License-Identifier: GPL-3.0-or-later
// Sonnenuntergang-Serie: the sunset scenes of the program computed without a window.
#include "companion/Serie.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Qt looks for the session's runtime folder even on the offscreen platform and complains
// on standard error when there is none (a cron job, a container, a login without a
// session). The tool then makes a private one of its own (mode 0700, as the runtime
// folder must be) for its run, and removes it at the end.
struct TRuntimeFolder {
    TRuntimeFolder() {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
        std::error_code Failed;
        std::string Template =
            (std::filesystem::temp_directory_path(Failed) / "Sonnenuntergang-Serie-XXXXXX")
                .string();
        if (Failed || ::mkdtemp(Template.data()) == nullptr) return;
        Path = Template;
        qputenv("XDG_RUNTIME_DIR", Path.c_str());
    }
    ~TRuntimeFolder() {
        std::error_code Ignored;
        if (!Path.empty()) std::filesystem::remove_all(Path, Ignored);
    }
    std::string Path;
};

}  // namespace

int main(int argc, char** argv) {
    // The command line first: --hilfe, --version and a refused line need no Qt.
    const std::vector<std::string> Arguments(argv, argv + argc);
    TSeriesOptions Options;
    int ExitCode = 0;
    if (SeriesCommandLineAnswered(Arguments, Options, ExitCode)) return ExitCode;

    // Nothing is ever shown: the pictures are drawn on the off-screen surface. Qt gets no
    // argument of the command line, which is the tool's alone.
    const TRuntimeFolder Runtime;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A series on several cores: its scenes in worker processes, started before Qt, each
    // with a QApplication of its own (companion/SerieWorkers.cpp). A series that cannot
    // be made is refused by the run in this process.
    int Processes = 1;
    try {
        Processes = SeriesProcessCount(Options, SeriesScenes(Options).size());
    } catch (const std::exception&) {
        Processes = 1;
    }
    if (Processes > 1) return RunSeriesReporting(Options, Processes, argv[0]);
    int QtArgc = 1;
    QApplication Application(QtArgc, argv);
    return RunSeriesReporting(Options);
}
