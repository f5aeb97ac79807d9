/*
 * Builds two manual pages as man(7) source by joining fixed text with a few computed parts. Both
 * pages open with a title line, run through their sections, share one block about files, and end
 * by pointing at each other. The page for the command-line tool also walks the verb table and
 * passes each synopsis and description through the escaping function, since those are plain text.
 * The fixed literals are already markup with their escapes written by hand, so they must not go
 * through it: a font switch would come out as visible characters.
 */
#include "shell/ManPages.h"

#include "shell/CliCommands.h"

namespace ManPages {

namespace {

// The tail of a .TH line, after the title, the section and an empty date: the program with its
// version, then the manual's name. Its newline ends the .TH line, so whatever is appended next
// starts on a line of its own, as the .SH after it must.
const QString kVersionLine = QStringLiteral("\"kalvinor " KALVINOR_VERSION "\" \"User Commands\"\n");

// The files as the per-user layout keeps them; the README tells the other.
const QString kFiles = QStringLiteral(".SH FILES\n"
                                      ".TP\n"
                                      ".I ~/.config/kalvinor/kalvinor.ini\n"
                                      "The settings: the bill file opened last and the forms of files "
                                      "(below \\fB$XDG_CONFIG_HOME\\fR when that is set).\n"
                                      ".TP\n"
                                      ".I ~/.local/share/kalvinor/kedvezmeny/gaz.csv\n"
                                      "The discount years (below \\fB$XDG_DATA_HOME\\fR when that is set). Copied "
                                      "from the shipped file on the first start; a newer package's discount years "
                                      "are added to it, the rows the user typed or changed stay.\n"
                                      ".TP\n"
                                      ".I /usr/share/kalvinor/\n"
                                      "The shipped discount file and the sample bill file "
                                      "\\fIszamlak/gaz/MINTA.CSV\\fR, read only.\n");

} // namespace

// Works by plain replacement on a copy. ".a-b" becomes "\&.a\-b", which man shows as ".a-b" again.
QString escaped(const QString &text)
{
    QString result = text;
    // Backslashes have to go first. The hyphen step adds backslashes of its own, and a later pass
    // over those would turn "\-" into "\e-", which prints a stray backslash.
    result.replace(u'\\', QStringLiteral("\\e"));
    result.replace(u'-', QStringLiteral("\\-"));
    // A line that starts with a dot or an apostrophe is taken as a request and its text is lost
    // from the page. The zero-width "\&" in front makes it ordinary text without showing anything.
    if (result.startsWith(u'.') || result.startsWith(u'\''))
        result.prepend(QStringLiteral("\\&"));
    return result;
}

QString cli()
{
    // The pieces are joined without separators, so each one must end in a newline; otherwise the
    // next .SH or .TP would land in the middle of a line and be printed as text.
    QString page = QStringLiteral(".TH KALVINOR\\-CLI 1 \"\" ") + kVersionLine;
    page += QStringLiteral(".SH NAME\n"
                           "kalvinor\\-cli \\- check and recompute gas bill files without a window\n"
                           ".SH SYNOPSIS\n"
                           ".B kalvinor\\-cli\n"
                           ".I VERB\n"
                           ".RI [ ARGUMENTS ...]\n"
                           ".br\n"
                           ".B kalvinor\\-cli\n"
                           ".BR \\-\\-help \" | \" \\-\\-version\n"
                           ".SH DESCRIPTION\n"
                           "The headless verbs of \\fBkalvinor\\fR(1): each reads a bill file as the window "
                           "does, with the same discount file and settings, and does one thing.\n"
                           "BILLFILE is a bill file (CSV); RECORD and N count the bills from 1 in table "
                           "order; \\fB\\-\\-discounts\\fR names another discount file than the user's.\n"
                           ".SH VERBS\n");
    // One .TP entry for each verb in table order: the line after .TP is the tag, here in bold, and
    // the description becomes the indented paragraph. Both texts go into a single arg() call,
    // which fills the places in one pass, so a "%2" inside a synopsis would stay as it is.
    for (const CliVerb &verb : cliVerbs())
        page += QStringLiteral(".TP\n.B %1\n%2\n").arg(escaped(verb.synopsis()), escaped(verb.description));
    // The statuses are written out by hand here, unlike the verbs above, so a change to the exit
    // codes has to be made in this text too.
    page += QStringLiteral(".SH EXIT STATUS\n"
                           "Error lines go to standard error. 0 when none was written, 1 when any was, "
                           "2 for a usage error; \\fBcalculate\\fR, \\fBrecalculate\\fR and \\fBcheck\\fR "
                           "as their descriptions say.\n");
    page += kFiles;
    page += QStringLiteral(".SH SEE ALSO\n.BR kalvinor (1)\n");
    return page;
}

QString window()
{
    // No value from a table enters this page, so nothing here needs escaped(). An option added to
    // the window program has to be typed into both the synopsis and the options below.
    QString page = QStringLiteral(".TH KALVINOR 1 \"\" ") + kVersionLine;
    page += QStringLiteral(".SH NAME\n"
                           "kalvinor \\- keep monthly gas part bills and recompute them\n"
                           ".SH SYNOPSIS\n"
                           ".B kalvinor\n"
                           ".RI [ BILLFILE ]\n"
                           ".br\n"
                           ".B kalvinor\n"
                           ".BR \\-h \" | \" \\-\\-help \" | \" \\-v \" | \" \\-\\-version\n"
                           ".SH DESCRIPTION\n"
                           "For households that pay monthly gas part bills: type in what the supplier's bill "
                           "says and the program computes the rest (days, corrected quantity and heat, the "
                           "discounted and the market price category, payable amount, balance, the remaining "
                           "discount), keeps every bill in a CSV bill file and charts quantities and payments "
                           "bill by bill. The window's texts are Hungarian.\n"
                           ".PP\n"
                           "Without \\fIBILLFILE\\fR the bill file opened last is opened again.\n"
                           "Without a graphical desktop it says so in one line; run it under a virtual one "
                           "with \\fBxvfb\\-run \\-a kalvinor\\fR.\n"
                           ".SH OPTIONS\n"
                           ".TP\n"
                           ".B \\-h, \\-\\-help\n"
                           "Print a short usage and exit.\n"
                           ".TP\n"
                           ".B \\-v, \\-\\-version\n"
                           "Print the version and exit.\n");
    page += kFiles;
    page += QStringLiteral(".SH SEE ALSO\n.BR kalvinor\\-cli (1)\n");
    return page;
}

} // namespace ManPages
