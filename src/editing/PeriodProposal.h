#pragma once

class CsvTable;

// The period a new bill most likely covers: monthly part bills follow one
// another, so it starts the day after the bill before ends and runs to the
// end of that month.
namespace PeriodProposal {

// Writes "Kezdő dátum" and "Záró dátum" of the new bill being inserted, in
// the file's date form, when the bill before it has a "Záró dátum" that
// reads as a date; otherwise leaves both as they are. The user overwrites
// them freely: they are typed in as if by hand.
void fill(CsvTable &bills);

} // namespace PeriodProposal
