// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Encoding.h"

#include <QStringDecoder>

namespace {

// Code page 1252 at 0x80..0x9F; the rest of the byte range is Latin-1. Undefined
// positions map to themselves (C1 controls).
constexpr char16_t HighTable[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t FromByte(unsigned char Byte) {
    return Byte >= 0x80 && Byte < 0xA0 ? HighTable[Byte - 0x80] : char16_t(Byte);
}

// Inverse of FromByte: every byte survives the round trip, since the units that stand for
// themselves return directly and the 32 others are found by searching HighTable. Unit 0x0081 sits
// at index 1 and gives 0x81, but unit 0x0080 is not in the table and gives '?'.
char ToByte(char16_t Unit) {
    if (Unit < 0x80 || (Unit >= 0xA0 && Unit <= 0xFF)) return char(Unit);
    for (int i = 0; i < 32; ++i)
        if (HighTable[i] == Unit) return char(0x80 + i);
    return '?';
}

}  // namespace

QString FromCp1252(const std::string& Text) {
    QString Result;
    Result.reserve(qsizetype(Text.size()));
    for (unsigned char Byte : Text)
        Result.append(QChar(FromByte(Byte)));
    return Result;
}

std::string ToCp1252(const QString& Text) {
    std::string Result;
    Result.reserve(std::size_t(Text.size()));
    // Works on UTF-16 units, so a character stored as a surrogate pair becomes two '?'.
    for (QChar Ch : Text)
        Result.push_back(ToByte(Ch.unicode()));
    return Result;
}

std::string Cp1252(const char* Utf8) {
    return ToCp1252(QString::fromUtf8(Utf8));
}

std::string FileTextToCp1252(const std::string& Bytes) {
    QStringDecoder Decoder(QStringDecoder::Utf8);
    // The QString type matters: decode() returns a lazy object, and only its conversion runs the
    // decoder and sets the error state asked for next.
    QString Text = Decoder.decode(QByteArrayView(Bytes.data(), qsizetype(Bytes.size())));
    // Bytes that are not UTF-8 count as code page 1252 already and pass through unchanged.
    if (Decoder.hasError()) return Bytes;
    return ToCp1252(Text);
}
