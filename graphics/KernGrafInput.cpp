// Prompted input of texts and characters through the input dialog, and the
// conversion of decimal texts to numbers.
#include "graphics/Encoding.h"
#include "graphics/KernGraf.h"
#include "shell/Eingabe.h"
#include "shell/FensterGraf.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

void InputString(const std::string& Prompt, std::string& Answer) {
    if (EingabeDialog == nullptr) EingabeDialog = new TEingabeDialog;
    TEingabeDialog& Dialog = *EingabeDialog;
    const int OK = Dialog.OKBtn->width(), Esc = Dialog.EscBtn->width();  // px, 81 and 89
    const QString PromptText = FromCp1252(Prompt);

    // Outer width W (px): wide enough for the prompt and the edit field, 70 px to spare.
    int W = DialogClientWidth + DialogFrameWidth;
    const int P = QFontMetrics(Dialog.Label1->font()).horizontalAdvance(PromptText);
    const int L = 15 * int(Answer.size());
    if (P > W - 70) W = P + 70;
    int E = Dialog.Edit->width();
    if (L + 70 > E)
        E = L + 70;
    else if (3 * L < E)
        E = 3 * L;
    if (E + 70 > W) W = E + 70;

    Dialog.setFixedSize(W - DialogFrameWidth, DialogClientHeight);
    const int OKLeft = (W - OK - Esc) / 3;
    Dialog.OKBtn->move(OKLeft, Dialog.OKBtn->y());
    Dialog.EscBtn->move(2 * OKLeft + OK, Dialog.EscBtn->y());

    E = std::max(L, 150);
    Dialog.Edit->setGeometry((W - E) / 2, Dialog.Edit->y(), E, Dialog.Edit->height());
    Dialog.Edit->clear();
    Dialog.Edit->setText(FromCp1252(Answer));

    Dialog.Label1->setText(PromptText);
    Dialog.Label1->setGeometry((W - P) / 2, Dialog.Label1->y(), P, Dialog.Label1->height());

    // Centred on the main window's client area, or on the screen without one.
    QRect Client;
    if (Grundfenster != nullptr && Grundfenster->isVisible())
        Client = QRect(Grundfenster->mapToGlobal(QPoint(0, 0)), Grundfenster->size());
    else if (QScreen* Screen = QGuiApplication::primaryScreen())
        Client = Screen->geometry();
    // The native window tells its frame once it exists.
    Dialog.winId();
    const int OuterHeight = std::max(Dialog.frameGeometry().height(), Dialog.height());
    Dialog.move(Client.x() + (Client.width() - W) / 2,
                Client.y() + (Client.height() - OuterHeight) / 2);

    Dialog.setWindowTitle(QStringLiteral("Eingabe"));
    // The modal run keeps delivering the main window's timer ticks.
    Dialog.exec();
    Answer = ToCp1252(Dialog.Edit->text());
}

void InputChar(const std::string& Prompt, char& Ch) {
    std::string Answer(1, Ch);
    InputString(Prompt, Answer);
    // An emptied field keeps the offered character.
    if (!Answer.empty()) Ch = Answer.back();
}

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// 10^N (N >= 0): exact up to 10^27, which the 64-bit mantissa holds.
Extended TenToThe(int N) {
    if (N > 27) return powl(10.0L, Extended(N));
    Extended Power = 1;
    for (int i = 0; i < N; ++i)
        Power *= 10;
    return Power;
}

// Value * 10^Power. Mantissas built from digits lie in [1, 1.2e4932] (or are 0 or
// inf), so powers beyond +-20000 change nothing but give 0 or inf; the steps of at
// most 4000 stay inside the extended range.
Extended ScaleByTen(Extended Value, long long Power) {
    constexpr long long Limit = 20000, Step = 4000;
    Power = std::clamp(Power, -Limit, Limit);
    while (Power > 0) {
        const long long N = std::min(Power, Step);
        Value *= TenToThe(int(N));
        Power -= N;
    }
    while (Power < 0) {
        const long long N = std::min(-Power, Step);
        Value /= TenToThe(int(N));
        Power += N;
    }
    return Value;
}

}  // namespace

void StrToReal(const std::string& Text, Extended& Value, int& ErrorPos) {
    const std::size_t End = Text.size();
    std::size_t i = 0;
    Value = 0;
    ErrorPos = 0;
    auto FailAt = [&](std::size_t Index) {
        ErrorPos = int(std::min<std::size_t>(Index + 1, 0x7FFFFFFF));
    };

    while (i < End && Text[i] == ' ')
        ++i;
    bool Negative = false;
    if (i < End && (Text[i] == '+' || Text[i] == '-')) Negative = Text[i++] == '-';
    if (i == End) return FailAt(End);

    // Digits, then optionally a point and digits: value * 10 + digit for each.
    Extended Mantissa = 0;
    long long FractionDigits = 0;
    for (; i < End && IsDigit(Text[i]); ++i)
        Mantissa = Mantissa * 10 + (Text[i] - '0');
    if (i < End && Text[i] == '.')
        for (++i; i < End && IsDigit(Text[i]); ++i, ++FractionDigits)
            Mantissa = Mantissa * 10 + (Text[i] - '0');

    // Optionally E or e, a sign and at least one digit.
    long long Exponent = 0;
    if (i < End && (Text[i] == 'E' || Text[i] == 'e')) {
        ++i;
        bool NegativeExponent = false;
        if (i < End && (Text[i] == '+' || Text[i] == '-')) NegativeExponent = Text[i++] == '-';
        if (i == End || !IsDigit(Text[i])) return FailAt(i);
        constexpr long long Saturation = 1000000000;  // far beyond any finite result
        for (; i < End && IsDigit(Text[i]); ++i)
            if (Exponent < Saturation) Exponent = Exponent * 10 + (Text[i] - '0');
        if (NegativeExponent) Exponent = -Exponent;
    }
    if (i != End) return FailAt(i);

    Value = ScaleByTen(Mantissa, Exponent - FractionDigits);
    if (Negative) Value = -Value;
}
