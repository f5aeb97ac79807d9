#pragma once

// Qt 6.4's AT-SPI bridge asks a table for the cell at the row and column a
// screen reader names (whether it is selected, how far it spans) and uses
// the answer without looking. A reader that names a row the grid no longer
// has, such as the last bill it just clicked while an untouched new bill
// above it was being dropped, ended the program. Every DataGrid's accessible
// table stays Qt's own, wrapped so that such a cell is answered by a
// stand-in that is invalid and not selected.
namespace GridAccessible {

// Installs the wrapper for DataGrid; safe to call more than once.
void install();

} // namespace GridAccessible
