// Sonnenuntergang-Serie: the sunset scenes of the program computed without a window.
#include "companion/Serie.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Nothing is ever shown: the pictures are drawn on the off-screen surface.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    std::vector<std::string> Arguments;
    for (const QString& Argument : QCoreApplication::arguments())
        Arguments.push_back(Argument.toStdString());
    return SeriesMain(Arguments);
}
