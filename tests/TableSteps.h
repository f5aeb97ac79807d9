#pragma once

// Table operations written as a line of steps, for tables of cases over
// what a table does and tells its observers.

#include "data/CsvTable.h"

#include <QStringList>
#include <QTest>

#include <functional>

namespace TableSteps {

// Steps separated by blanks: rN (move to record N), ins, app, edit,
// set:TEXT (write the first field), post, cancel, del, first, next. A step
// none of these is offered to extra, which returns whether it knew it.
inline void run(CsvTable &table, const QString &steps, const std::function<bool(const QString &)> &extra = {})
{
    for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
        if (step.startsWith(u'r'))
            table.setRecordNumber(step.mid(1).toInt());
        else if (step == QStringLiteral("ins"))
            table.insert();
        else if (step == QStringLiteral("app"))
            table.append();
        else if (step == QStringLiteral("edit"))
            table.edit();
        else if (step.startsWith(QStringLiteral("set:")))
            table.setFieldText(0, step.mid(4));
        else if (step == QStringLiteral("post"))
            table.post();
        else if (step == QStringLiteral("cancel"))
            table.cancel();
        else if (step == QStringLiteral("del"))
            table.remove();
        else if (step == QStringLiteral("first"))
            table.first();
        else if (step == QStringLiteral("next"))
            table.next();
        else if (!extra || !extra(step))
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace TableSteps
