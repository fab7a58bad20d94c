// SPDX-License-Identifier: GPL-3.0-or-later
// Sonnenuntergang-Serie: the pictures of the scenes, saved as the program saves its images.
#include "companion/Serie.h"

#include "graphics/ImageFile.h"
#include "graphics/KernGraf.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <system_error>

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
        throw ProgramError(
            "Der Ordner \xE2\x80\x9E" + Folder.toStdString() +
            "\xE2\x80\x9C kann nicht angelegt werden: " + GermanFileReason(Failed.value()));
    SaveSurfaceImage(Name, 0, 0, MaxX(), MaxY(), Bitmap ? "BMP" : "PNG");
}
