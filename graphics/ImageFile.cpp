// Saving a rectangle of the drawing surface as a Windows bitmap file.
#include "graphics/ImageFile.h"

#include "graphics/Encoding.h"
#include "graphics/KernGraf.h"
#include "graphics/Surface.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <cerrno>
#include <cstdint>
#include <cstdio>

void SaveImageRegion(const std::string& FileName, int X1, int Y1, int X2, int Y2) {
    const QString Name = FromCp1252(FileName);
    auto Fail = [&Name](const QString& Reason) {
        throw ProgramError(
            QStringLiteral("Die Bilddatei \u201E%1\u201C kann nicht geschrieben werden: %2")
                .arg(Name, Reason)
                .toStdString());
    };
    // Both corners belong to the picture; (X1, Y1) becomes its top-left pixel.
    const std::int64_t Width = std::int64_t(X2) - X1 + 1, Height = std::int64_t(Y2) - Y1 + 1;
    if (Width < 1 || Height < 1 || Width > 32767 || Height > 32767)
        Fail(QStringLiteral("ungültiger Bildausschnitt (%1, %2) bis (%3, %4)")
                 .arg(X1)
                 .arg(Y1)
                 .arg(X2)
                 .arg(Y2));
    // Pixels outside the surface come out black.
    const QImage Picture = DrawingSurface.Image.copy(X1, Y1, int(Width), int(Height))
                               .convertToFormat(QImage::Format_RGB32);
    if (Picture.isNull()) Fail(QStringLiteral("zu wenig Speicher für das Bild"));
    // Encoded in memory, then written through our own file, so that a failing device (a
    // full disk) is named by its reason, and a half-written file is not left behind.
    QByteArray Bytes;
    QBuffer Encoded(&Bytes);
    Encoded.open(QIODevice::WriteOnly);
    if (!QImageWriter(&Encoded, "BMP").write(Picture))
        Fail(QStringLiteral("das Bild lässt sich nicht ins BMP-Format umsetzen"));
    if (const int Error = WriteWholeFile(Name, Bytes))
        Fail(QString::fromStdString(GermanFileReason(Error)));
}

int WriteWholeFile(const QString& Name, const QByteArray& Bytes) {
    const QByteArray LocalName = QFile::encodeName(Name);
    std::FILE* File = std::fopen(LocalName.constData(), "wb");
    if (File == nullptr) return errno;
    // A failure that sets no errno counts as an input/output error.
    int Error = 0;
    errno = 0;
    if (std::fwrite(Bytes.constData(), 1, std::size_t(Bytes.size()), File) !=
        std::size_t(Bytes.size()))
        Error = errno != 0 ? errno : EIO;
    errno = 0;
    if (std::fclose(File) != 0 && Error == 0) Error = errno != 0 ? errno : EIO;
    if (Error != 0) std::remove(LocalName.constData());
    return Error;
}
