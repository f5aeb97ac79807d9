#pragma once

#include "ui/DBTextBox.h"

// A one-line box bound to a field of the current bill: it shows the field's
// text and writes the typed text into it unchanged.
class DBEdit : public DBTextBox<QLineEdit> {
    Q_OBJECT

public:
    using DBTextBox::DBTextBox;
};
