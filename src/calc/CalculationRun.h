#pragma once

class CsvTable;
class ErrorLog;

// The calculation run behind "Számítások végrehajtása az aktuális számlánál":
// computes the protected fields of the current bill of bills from its own
// inputs, the bill before it and the discount table, stores it (the bill
// table's hooks save it) and moves to selectedrec.
//
// A closed bill, a stop and any failure become one line in errorlog and end
// the run where it stands: a bill already in edit state stays so, with what
// was written into it. Returns whether the bill was computed and stored and
// the run got to its end.
bool calculateoneClick(CsvTable &bills, CsvTable &discounts, ErrorLog &errorlog, int selectedrec);
