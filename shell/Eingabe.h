// Eingabe: the modal input dialog with a prompt, an edit field, OK and cancel.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The form's client area in px; the outer width of the dialog frame is the client
// width plus DialogFrameWidth (344 = 336 + 8).
inline constexpr int DialogClientWidth = 336, DialogClientHeight = 167, DialogFrameWidth = 8;

class TEingabeDialog : public QDialog {
public:
    TEingabeDialog();

    QLabel* Label1;
    QLineEdit* Edit;
    QPushButton* OKBtn;
    QPushButton* EscBtn;

    void Naechster();    // on activation: focus into Edit, all of it selected
    void EscBtnClick();  // ends the program

protected:
    void showEvent(QShowEvent* Event) override;
    void reject() override;  // Escape presses the cancel button
};

extern TEingabeDialog* EingabeDialog;
