// SPDX-License-Identifier: GPL-3.0-or-later
// Sonnenuntergang-Serie: the pictures of the scenes, saved as the program saves its images.
#include "companion/Serie.h"

#include "graphics/ImageFile.h"
#include "graphics/KernGraf.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <system_error>

namespace {

// PNG at zlib level 3 ((100 - 60) * 9 / 91 in Qt's quality), as a palette image when the
// picture has at most 256 colours (as the palette's pictures have): a 1920 x 1080 frame
// takes some 8 ms to encode besides as many to find its colours, against 110 ms at Qt's
// default level 6 in 32-bit colour, and gives 20 to 25 KB instead of 13 to 17 KB.
constexpr int PngQuality = 60;

}  // namespace

std::string FrameFileName(const std::string& Base, int Number, int Digits, bool Bitmap) {
    std::string Text = std::to_string(Number);
    if (int(Text.size()) < Digits) Text.insert(0, std::size_t(Digits) - Text.size(), '0');
    return Base + Text + (Bitmap ? ".bmp" : ".png");
}

std::string EncodedSurface(const std::string& FileName, bool Bitmap) {
    const QByteArray Bytes =
        Bitmap ? EncodedSurfaceRegion(QString::fromStdString(FileName), 0, 0, MaxX(), MaxY(), "BMP")
               : EncodedSurfaceRegion(QString::fromStdString(FileName), 0, 0, MaxX(), MaxY(), "PNG",
                                      PngQuality, true);
    return Bytes.toStdString();
}

void WritePicture(const std::string& FileName, const std::string& Bytes) {
    const QString Name = QString::fromStdString(FileName);
    const QString Folder = QFileInfo(Name).path();
    std::error_code Failed;
    std::filesystem::create_directories(QFile::encodeName(Folder).toStdString(), Failed);
    if (Failed)
        throw ProgramError(
            "Der Ordner \xE2\x80\x9E" + Folder.toStdString() +
            "\xE2\x80\x9C kann nicht angelegt werden: " + GermanFileReason(Failed.value()));
    WriteImageFile(Name, QByteArray::fromStdString(Bytes));
}
