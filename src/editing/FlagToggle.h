#pragma once

#include <QString>

class BillWorkspace;
class LocaleForms;

// Switching one status flag of the current bill from the grid's popup menu:
// toggle, store at once (the hooks save it), make the same bill current again
// and, for every flag but the closed one, confirm the new state in a message box.
class FlagToggle {
public:
    enum class Flag { Opening, Closing, Closed, Paid, BelongsToNext };

    static QString fieldOf(Flag flag);

    // What a flag's text becomes: an empty text or a number equal to 0
    // becomes 1, any other number 0. Throws the conversion error otherwise.
    static double toggledValue(const QString &text, const LocaleForms &forms);
    // Told from the flag's text after the store, so it reports what was kept.
    static QString message(const QString &flagText);

    // The whole toggle; errors go to the caller's guard. For the closed flag
    // closedtoggle is raised for the store and lowered on every way out, and
    // no message is shown.
    static void run(BillWorkspace &workspace, Flag flag);
};
