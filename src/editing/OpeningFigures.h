#pragma once

#include <QString>

#include <optional>

class BillWorkspace;

// What the "Nyitó adatok" dialog is shown with: the first bill's discount
// year and that year's allowance as the discount table gives it (empty when
// the table has no row for it), and the figures the bill already holds.
struct OpeningOffer {
    QString year;
    QString allowance;
    QString reading;
    QString realRemaining;
    QString mvmRemaining;
};

// The user's answer, as typed in the user's forms. When the bill opens a
// discount year the two remaining discounts are not asked for.
struct OpeningAnswer {
    QString reading;
    bool opensYear = true;
    QString realRemaining;
    QString mvmRemaining;
};

// The first bill's opening figures: "Utolsó óraállás", "Kedvezmény maradék
// valós" and "Kedvezmény maradék MVM szerint", which the calculation cannot
// take from a bill before it.
namespace OpeningFigures {

inline const QString Caption = QStringLiteral("Nyitó adatok");

// Whether the current bill of the bill table is the first one and lacks any
// of its opening figures (a new row in an empty file counts as the first).
bool needed(BillWorkspace &workspace);

// Asks for the opening figures through the workspace's prompts until the
// answer reads or the user cancels; a text that does not read is refused
// with a message and asked again. On an answer the three figures are written
// into the current bill; a bill in browse state is edited and stored, as the
// manual entry dialog's OK does, a bill being edited stays so. A bill that
// opens a discount year gets "Kedvezmény nyitó" set, and when its year is not
// known yet (no period typed) only the reading: the year's allowance is
// taken before the bill is computed. Returns whether the figures were
// written; cancelled, nothing changes.
bool offer(BillWorkspace &workspace);

// The navigator's insert on a file without bills: after the new row is set up.
void afterInsert(BillWorkspace &workspace, bool fileWasEmpty);

// Before a calculation of the current bill: takes the year's allowance for a
// bill said to open a year, else offers the dialog when needed.
// Returns false when the user cancelled, so the calculation is not started.
bool beforeCalculation(BillWorkspace &workspace);

} // namespace OpeningFigures
