// Image files: saving a rectangle of the drawing surface as a Windows bitmap file
// (the window module's SaveImageRegion; KernGraf and Kern2Graf forward to it), and
// writing a whole file.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// Saves the surface's rectangle with the corners (X1, Y1) and (X2, Y2), both included
// (px), as a BMP file; a file that cannot be written is a ProgramError naming it.
void SaveImageRegion(const std::string& FileName, int X1, int Y1, int X2, int Y2);
// Writes Bytes as the whole file Name, replacing it; a file that cannot be written whole
// is removed. Returns 0, or the errno of the failing open, write or close.
int WriteWholeFile(const QString& Name, const QByteArray& Bytes);
