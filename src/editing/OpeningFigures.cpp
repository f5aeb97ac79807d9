#include "editing/OpeningFigures.h"

#include "data/AppError.h"
#include "data/BillFields.h"
#include "editing/BillWorkspace.h"

namespace OpeningFigures {

namespace {

const QString *const kFigures[]
    = {&BillFields::UtolsoOraallas, &BillFields::KedvezmenyMaradekValos, &BillFields::KedvezmenyMaradekMvm};

bool isFirstBill(const CsvTable &bills)
{
    return bills.isOpen() && bills.currentRow() == 0;
}

// The last row of the year wins, as in the calculation. Read by row so the
// discount grid's current row stays where it is.
QString allowanceOf(const CsvTable &discounts, const QString &year)
{
    const int yearField = discounts.isOpen() ? discounts.findField(DiscountFields::KedvezmenyEve) : -1;
    const int amountField = discounts.isOpen() ? discounts.findField(DiscountFields::Mennyiseg) : -1;
    if (year.isEmpty() || yearField < 0 || amountField < 0)
        return {};
    QString allowance;
    for (int row = 0; row < discounts.recordCount(); ++row) {
        if (discounts.storedText(row, yearField) == year)
            allowance = discounts.storedText(row, amountField);
    }
    return allowance;
}

// The discount year of the first bill's period: the year typed into the
// bill, or else the discount table's year whose period holds the bill's
// first day. None before the period is typed: a guess from the table would
// name a year the bill may not belong to.
QString yearOf(CsvTable &bills, const CsvTable &discounts)
{
    const QString year = bills.fieldByName(BillFields::KedvezmenyEve).text().trimmed();
    if (!year.isEmpty() || !discounts.isOpen())
        return year;
    const int yearField = discounts.findField(DiscountFields::KedvezmenyEve);
    const int startField = discounts.findField(DiscountFields::KezdoDatum);
    const int endField = discounts.findField(DiscountFields::ZaroDatum);
    if (yearField < 0 || startField < 0 || endField < 0)
        return {};
    try {
        const QString typed = bills.fieldByName(BillFields::KezdoDatum).text().trimmed();
        if (typed.isEmpty())
            return {};
        const QDate first = bills.forms().toDateTime(typed).date();
        for (int row = discounts.recordCount() - 1; row >= 0; --row) {
            try {
                const QDate start = discounts.forms().toDateTime(discounts.storedText(row, startField)).date();
                const QDate end = discounts.forms().toDateTime(discounts.storedText(row, endField)).date();
                if (start <= first && first <= end)
                    return discounts.storedText(row, yearField).trimmed();
            } catch (const AppError &) {
                // A row whose dates do not read names no period.
            }
        }
    } catch (const AppError &) {
        // A first day that does not read yet names no year.
    }
    return {};
}

QString numberForm(const LocaleForms &forms)
{
    return forms.decimalSeparator() == u',' ? QStringLiteral("számot írjon, a tizedesjel vessző (például 1234,5)")
                                            : QStringLiteral("számot írjon, a tizedesjel pont (például 1234.5)");
}

// Reads one typed figure; nullopt after telling the user what is wrong.
std::optional<double> readFigure(BillWorkspace &workspace, const QString &field, const QString &text)
{
    const LocaleForms &forms = workspace.forms();
    if (text.trimmed().isEmpty()) {
        workspace.prompts().showBox(Caption, QStringLiteral("A(z) „%1” mező üres: %2.").arg(field, numberForm(forms)),
            UserPrompts::Icon::Warning);
        return std::nullopt;
    }
    try {
        return forms.toNumber(text.trimmed());
    } catch (const AppError &) {
        workspace.prompts().showBox(Caption,
            QStringLiteral("A(z) „%1” mezőbe írt „%2” nem szám: %3.").arg(field, text, numberForm(forms)),
            UserPrompts::Icon::Warning);
        return std::nullopt;
    }
}

// The three texts to write, in the bill file's forms; nullopt when refused.
std::optional<QStringList> figuresOf(BillWorkspace &workspace, const OpeningOffer &offer, const OpeningAnswer &answer)
{
    const LocaleForms &fileForms = workspace.CsvData1().forms();
    const auto reading = readFigure(workspace, BillFields::UtolsoOraallas, answer.reading);
    if (!reading)
        return std::nullopt;
    if (answer.opensYear) {
        // The year comes with the period; the allowance is taken then.
        if (offer.year.isEmpty())
            return QStringList{fileForms.fromNumber(*reading), QString(), QString()};
        if (offer.allowance.isEmpty()) {
            workspace.prompts().showBox(Caption,
                QStringLiteral("A kedvezménytáblában nincs „Éves kedvezmény” a(z) %1 kedvezményévre: "
                               "vegye fel a kedvezmény fülön, vagy írja be a maradékokat a szolgáltató "
                               "legutóbbi számlájáról.")
                    .arg(offer.year),
                UserPrompts::Icon::Warning);
            return std::nullopt;
        }
        double allowance = 0;
        try {
            allowance = workspace.CSVData2().forms().toNumber(offer.allowance.trimmed());
        } catch (const AppError &) {
            workspace.prompts().showBox(Caption,
                QStringLiteral("A kedvezménytábla „Mennyiség” mezője a(z) %1 kedvezményévre nem szám: „%2”.")
                    .arg(offer.year, offer.allowance),
                UserPrompts::Icon::Warning);
            return std::nullopt;
        }
        const QString start = fileForms.fromNumber(allowance);
        return QStringList{fileForms.fromNumber(*reading), start, start};
    }
    const auto real = readFigure(workspace, BillFields::KedvezmenyMaradekValos, answer.realRemaining);
    if (!real)
        return std::nullopt;
    const auto mvm = readFigure(workspace, BillFields::KedvezmenyMaradekMvm, answer.mvmRemaining);
    if (!mvm)
        return std::nullopt;
    return QStringList{fileForms.fromNumber(*reading), fileForms.fromNumber(*real), fileForms.fromNumber(*mvm)};
}

// Writes the figures that are there; a bill in browse state is edited and
// stored, as the manual entry dialog's OK does, a bill being edited stays so.
// A bill that opens a discount year is marked so, which makes the run start
// the year from its allowance as a bill marked by hand does.
void write(CsvTable &bills, const QStringList &figures, bool opensYear)
{
    const bool browsing = bills.state() == CsvTable::State::Browse;
    const int record = browsing ? bills.recordNumber() : 0;
    if (browsing)
        bills.edit();
    for (int i = 0; i < 3; ++i) {
        if (!figures.at(i).isEmpty())
            bills.fieldByName(*kFigures[i]).setText(figures.at(i));
    }
    if (opensYear)
        bills.fieldByName(BillFields::KedvezmenyNyito).setText(QStringLiteral("1"));
    if (browsing) {
        bills.post();
        bills.commitPendingUpdates();
        // The store's chart walk leaves the last bill current; the
        // calculation that follows is for this one.
        bills.setRecordNumber(record);
    }
}

// A first bill that was said to open a discount year before its period was
// typed: its remaining discounts are the year's allowance once the year is
// known. Returns whether they were written.
bool takeYearsAllowance(BillWorkspace &workspace)
{
    CsvTable &bills = workspace.CsvData1();
    const auto empty = [&](const QString &field) { return bills.fieldByName(field).text().trimmed().isEmpty(); };
    if (!BillFields::isSet(bills.fieldByName(BillFields::KedvezmenyNyito).text()) || empty(BillFields::UtolsoOraallas)
        || !empty(BillFields::KedvezmenyMaradekValos) || !empty(BillFields::KedvezmenyMaradekMvm))
        return false;
    const QString year = yearOf(bills, workspace.CSVData2());
    const QString allowance = allowanceOf(workspace.CSVData2(), year);
    if (allowance.isEmpty())
        return false;
    try {
        const QString start = bills.forms().fromNumber(workspace.CSVData2().forms().toNumber(allowance.trimmed()));
        write(bills, {QString(), start, start}, true);
        return true;
    } catch (const AppError &) {
        // The dialog says what is wrong with the table's figure.
        return false;
    }
}

} // namespace

bool needed(BillWorkspace &workspace)
{
    CsvTable &bills = workspace.CsvData1();
    if (!isFirstBill(bills))
        return false;
    for (const QString *field : kFigures) {
        if (bills.findField(*field) >= 0 && bills.fieldByName(*field).text().trimmed().isEmpty())
            return true;
    }
    return false;
}

bool offer(BillWorkspace &workspace)
{
    CsvTable &bills = workspace.CsvData1();
    OpeningOffer shown;
    shown.year = yearOf(bills, workspace.CSVData2());
    shown.allowance = allowanceOf(workspace.CSVData2(), shown.year);
    shown.reading = bills.fieldByName(BillFields::UtolsoOraallas).text();
    shown.realRemaining = bills.fieldByName(BillFields::KedvezmenyMaradekValos).text();
    shown.mvmRemaining = bills.fieldByName(BillFields::KedvezmenyMaradekMvm).text();

    while (const std::optional<OpeningAnswer> answer = workspace.prompts().askOpeningFigures(shown)) {
        const std::optional<QStringList> figures = figuresOf(workspace, shown, *answer);
        if (!figures) {
            // Asked again with what was typed, so nothing has to be typed twice.
            shown.reading = answer->reading;
            if (!answer->opensYear) {
                shown.realRemaining = answer->realRemaining;
                shown.mvmRemaining = answer->mvmRemaining;
            }
            continue;
        }
        write(bills, *figures, answer->opensYear);
        return true;
    }
    return false;
}

void afterInsert(BillWorkspace &workspace, bool fileWasEmpty)
{
    if (fileWasEmpty && needed(workspace))
        offer(workspace);
}

bool beforeCalculation(BillWorkspace &workspace)
{
    if (!needed(workspace))
        return true;
    if (takeYearsAllowance(workspace) && !needed(workspace))
        return true;
    return offer(workspace);
}

} // namespace OpeningFigures
