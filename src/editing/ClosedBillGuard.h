#pragma once

#include "data/BillFields.h"

#include <QString>

class CsvTable;
class ErrorLog;

// A closed bill ("Lezárt" exactly "1") keeps its stored values: the guard
// runs before every store of the bill table and throws the change away.
class ClosedBillGuard {
public:
    // Before-store check of the row about to be stored. Returns whether the
    // change was refused (and cancelled). Errors, such as a file without a
    // "Lezárt" column, go to whoever stored.
    static bool check(CsvTable &bills, bool closedtoggle, ErrorLog &log);
};
