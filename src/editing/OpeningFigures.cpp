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

// A new bill has no year yet unless the standing data brought one: the
// discount table's latest year is the likely one then.
QString yearOf(CsvTable &bills, const CsvTable &discounts)
{
    const QString year = bills.fieldByName(BillFields::KedvezmenyEve).text().trimmed();
    if (!year.isEmpty() || !discounts.isOpen() || discounts.recordCount() == 0)
        return year;
    const int yearField = discounts.findField(DiscountFields::KedvezmenyEve);
    return yearField < 0 ? QString() : discounts.storedText(discounts.recordCount() - 1, yearField).trimmed();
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
        if (offer.allowance.isEmpty()) {
            workspace.prompts().showBox(Caption,
                QStringLiteral("A kedvezménytáblában nincs „Éves kedvezmény” a(z) %1 kedvezményévre: "
                               "vegye fel a kedvezmény fülön, vagy írja be a maradékokat a szolgáltató "
                               "legutóbbi számlájáról.")
                    .arg(offer.year.isEmpty() ? QStringLiteral("–") : offer.year),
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
        const bool browsing = bills.state() == CsvTable::State::Browse;
        const int record = bills.recordNumber();
        if (browsing)
            bills.edit();
        for (int i = 0; i < 3; ++i)
            bills.fieldByName(*kFigures[i]).setText(figures->at(i));
        if (browsing) {
            bills.post();
            bills.commitPendingUpdates();
            // The store's chart walk leaves the last bill current; the
            // calculation that follows is for this one.
            bills.setRecordNumber(record);
        }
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
    return !needed(workspace) || offer(workspace);
}

} // namespace OpeningFigures
