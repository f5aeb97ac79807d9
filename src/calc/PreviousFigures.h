#pragma once

#include <QtGlobal>

class CsvTable;

// The six figures a bill takes over from the bill before it. A run reads them
// once and never looks at the previous bill again.
struct PreviousFigures {
    double prevbalance = 0;
    double prevlastreading = 0;
    qint32 prevdiscountyear = 0;
    qint32 prevaftersettlement = 0;
    double prevremainingreal = 0;
    double prevremainingmvm = 0;

    // Reads them for the current bill. From the second bill on this visits the
    // bill before it and comes back, storing unstored changes of the current
    // bill first; a failure there leaves the cursor wherever it got to. The
    // first bill (or one being inserted) opens the chain from its own fields.
    static PreviousFigures read(CsvTable &bills);
};
