#pragma once

#include "editing/OpeningFigures.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

// "Nyitó adatok": the first bill's opening meter reading, and whether the
// bill opens a discount year or continues one whose remaining discounts the
// user copies from the supplier's last bill.
class OpeningFiguresDialog : public QDialog {
    Q_OBJECT

public:
    explicit OpeningFiguresDialog(const OpeningOffer &offer, QWidget *parent = nullptr);

    OpeningAnswer answer() const;

    QLineEdit *readingBox() const { return m_reading; }
    QRadioButton *opensBox() const { return m_opens; }
    QRadioButton *continuesBox() const { return m_continues; }
    QLineEdit *realBox() const { return m_real; }
    QLineEdit *mvmBox() const { return m_mvm; }

private:
    void followChoice();

    QLineEdit *m_reading;
    QRadioButton *m_opens;
    QRadioButton *m_continues;
    QLineEdit *m_real;
    QLineEdit *m_mvm;
};
