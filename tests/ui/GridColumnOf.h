#pragma once

#include "ui/CsvTableModel.h"

#include <QString>

// The grid's column that shows a field, looked up through the model's own
// column list: the bill grid's order is not the file's, and a column a
// file may add moves the ones after it.
inline int gridColumnOf(const CsvTableModel &model, const QString &field)
{
    for (int c = 0; c < model.columns().count(); ++c) {
        if (model.columns().at(c).field == field)
            return c;
    }
    return -1;
}
