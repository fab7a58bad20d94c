// Prompted input of numbers.
#include "graphics/KernGraf.h"
#include "graphics/ModulGraf.h"

#include <algorithm>

bool ReadReal(const std::string& Text, Extended& Value) {
    std::string Decimal = Text;
    std::replace(Decimal.begin(), Decimal.end(), ',', '.');
    int ErrorPos = 0;
    StrToReal(Decimal, Value, ErrorPos);
    return ErrorPos == 0;
}

void InputReal(const std::string& Prompt, std::string& Answer, Extended& Value) {
    constexpr char Bell = 7;
    for (;;) {
        InputString(Prompt, Answer);
        // A decimal comma reads as a point; Answer keeps the text as typed.
        if (ReadReal(Answer, Value)) return;
        // The bell character as a glyph at the text cursor, then the same question again.
        WriteText(std::string(1, Bell));
    }
}
