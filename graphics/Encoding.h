// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between the program's code page 1252 texts and Qt, files and the
// keyboard.
#pragma once

#include <QString>

#include <string>

QString FromCp1252(const std::string& Text);
// Characters that code page 1252 cannot hold become '?'.
std::string ToCp1252(const QString& Text);
// A UTF-8 text (a literal in the source) in code page 1252.
std::string Cp1252(const char* Utf8);
// File contents: UTF-8 when they are valid UTF-8, otherwise code page 1252.
std::string FileTextToCp1252(const std::string& Bytes);
