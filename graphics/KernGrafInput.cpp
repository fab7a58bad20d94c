// Prompted input of texts and characters through the input dialog (the conversion of
// decimal texts to numbers: graphics/KernGrafNumber.cpp).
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
