#pragma once

#include "ui/DBTextBox.h"

// A multi-line box bound to a field of the current bill. The field keeps its
// line breaks as CR LF, as the bill file does.
class DBMemo : public DBTextBox<QPlainTextEdit> {
    Q_OBJECT

public:
    using DBTextBox::DBTextBox;
};
