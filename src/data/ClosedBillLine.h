#pragma once

class CsvTable;
class ErrorLog;

// The closed-bill line names the refused bill by its two dates as they stand
// in the bill table; every refusal writes it through here.
namespace ClosedBillLine {

// For the current bill, a pending edit included.
void append(CsvTable &bills, ErrorLog &log);
// For a stored bill, by its 0-based row.
void append(CsvTable &bills, int row, ErrorLog &log);

} // namespace ClosedBillLine
