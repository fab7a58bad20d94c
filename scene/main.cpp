// Sonnenuntergang: creates the main window and the input dialog, places the scene's
// start and step routines in the shell's slots and runs the message loop. Everything
// else happens in the main window's timer ticks and key events.
#include "graphics/KernGraf.h"
#include "scene/Scene.h"
#include "shell/Eingabe.h"
#include "shell/FensterGraf.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication Application(argc, argv);

    DefaultsDone = false;
    Grundfenster = new TGrundfenster;
    EingabeDialog = new TEingabeDialog;  // hidden until the first question
    OpenGraphics("Courier", 10, 0);
    StartRoutine = SceneStart;
    StepRoutine = SceneStep;
    // The exact image shows its finished columns while it computes.
    ExactSunProgress = ShowSurfaceNow;

    Grundfenster->showFullScreen();
    const int ExitCode = Application.exec();

    delete EingabeDialog;
    EingabeDialog = nullptr;
    delete Grundfenster;
    return ExitCode;
}
