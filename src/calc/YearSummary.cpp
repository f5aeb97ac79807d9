#include "calc/YearSummary.h"

#include "calc/BillCheck.h"
#include "data/AppError.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"
#include "data/LocaleForms.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

namespace F = BillFields;

const QString kSettlement = QStringLiteral("Elszámoló");
const QString kCancellation = QStringLiteral("Sztornó");
const QString kMissingPeriod = QStringLiteral("Hiányzó kedvezményes időszak dátum az alapbeállításoknál!");
const QString kWrongPeriod = QStringLiteral("Hibás kedvezményes időszak dátum az alapbeállításoknál!");

void addOnce(QStringList &list, const QString &text)
{
    if (!list.contains(text))
        list.append(text);
}

std::optional<int> yearNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A sum stays empty for good once one of its values was not a number.
void accumulate(std::optional<double> &sum, const std::optional<double> &value)
{
    if (sum && value)
        *sum += *value;
    else
        sum.reset();
}

// A sum past the range of numbers is no figure: it is left empty and the
// year says why, so that no listing prints "inf" and no sheet fails on it.
void dropOutOfRange(YearRow &row)
{
    bool dropped = false;
    for (std::optional<double> *figure : {&row.allowance, &row.categoryI, &row.categoryII, &row.payable, &row.paid,
             &row.remainingReal, &row.remainingMvm, &row.realDiscounted, &row.mismatchSum}) {
        if (*figure && !std::isfinite(**figure)) {
            figure->reset();
            dropped = true;
        }
    }
    const auto finite = [](const QList<DayValue> &days) {
        return std::all_of(days.cbegin(), days.cend(), [](const DayValue &day) { return std::isfinite(day.value); });
    };
    if (!finite(row.remainingByDay) || !finite(row.forecastByDay)) {
        row.remainingByDay.clear();
        row.forecastByDay.clear();
        row.forecast = YearForecast();
        dropped = true;
    }
    if (dropped) {
        addOnce(row.problems,
            QStringLiteral("A(z) %1 év egyes összegei a számolható tartományon kívül esnek, ezért üresen maradnak: "
                           "nézze át az év számláinak számait.")
                .arg(row.year));
    }
}

// Stored values of the bill table by field name, turning what does not
// convert into a problem that names the bill and the field.
class BillReader {
public:
    explicit BillReader(const CsvTable &bills)
        : m_bills(bills)
        , m_start(bills.findField(F::KezdoDatum))
    {
        for (const QString &name : F::resultFields())
            m_results.append(bills.findField(name));
    }

    // A bill typed in but not computed yet (see BillFields::resultFields).
    bool notComputed(int row) const
    {
        return std::all_of(m_results.cbegin(), m_results.cend(), [&](int field) { return text(row, field).isEmpty(); });
    }

    int field(const QString &name) const { return m_bills.findField(name); }
    QString text(int row, int field) const { return m_bills.storedText(row, field); }

    std::optional<double> number(int row, const QString &name, QStringList &problems) const
    {
        const int index = field(name);
        if (index < 0) {
            addOnce(problems, QStringLiteral("Nincs „%1” mező a számlafájlban.").arg(name));
            return std::nullopt;
        }
        const QString value = text(row, index);
        // Counted once for the year instead of once for each empty figure.
        if (value.isEmpty() && F::isComputed(name) && notComputed(row))
            return std::nullopt;
        try {
            return m_bills.forms().toNumber(value);
        } catch (const AppError &) {
            addOnce(problems, QStringLiteral("%1: a „%2” mező nem szám: „%3”").arg(bill(row), name, value));
            return std::nullopt;
        }
    }

    // An empty text is no date and no problem; nullopt with failed set is one.
    std::optional<QDate> date(int row, const QString &name, QStringList &problems, bool &failed) const
    {
        failed = false;
        const QString value = text(row, field(name));
        if (value.isEmpty())
            return std::nullopt;
        try {
            return m_bills.forms().toDateTime(value).date();
        } catch (const AppError &) {
            failed = true;
            addOnce(problems, QStringLiteral("%1: a „%2” mező nem dátum: „%3”").arg(bill(row), name, value));
            return std::nullopt;
        }
    }

    // The bill's first day, only to start the count of the file's first reading.
    QDate startDay(int row) const { return quietDate(text(row, m_start)).value_or(QDate()); }

    // For listing the text beside its value: a text that does not convert
    // is no problem of the summary.
    std::optional<double> quietNumber(const QString &value) const
    {
        try {
            return m_bills.forms().toNumber(value);
        } catch (const AppError &) {
            return std::nullopt;
        }
    }
    std::optional<QDate> quietDate(const QString &value) const
    {
        try {
            return m_bills.forms().toDateTime(value).date();
        } catch (const AppError &) {
            return std::nullopt;
        }
    }

private:
    QString bill(int row) const
    {
        const QString start = text(row, m_start);
        if (start.isEmpty())
            return QStringLiteral("%1. számla").arg(row + 1);
        return QStringLiteral("%1. számla (%2)").arg(row + 1).arg(start);
    }

    const CsvTable &m_bills;
    int m_start;
    QList<int> m_results;
};

// The columns of a bill listed with the supplier's amount.
struct SupplierBillFields {
    int start;
    int end;
    int status;
    int payable;
    int supplier;

    explicit SupplierBillFields(const BillReader &reader)
        : start(reader.field(F::KezdoDatum))
        , end(reader.field(F::ZaroDatum))
        , status(reader.field(F::Statusz))
        , payable(reader.field(F::Fizetendo))
        , supplier(reader.field(BillCheck::SupplierPayable))
    {
    }

    YearBill read(const BillReader &reader, int bill) const
    {
        YearBill out;
        out.startText = reader.text(bill, start);
        out.start = reader.quietDate(out.startText);
        out.endText = reader.text(bill, end);
        out.end = reader.quietDate(out.endText);
        out.status = reader.text(bill, status);
        out.payableText = reader.text(bill, payable);
        out.payable = reader.quietNumber(out.payableText);
        out.supplierText = reader.text(bill, supplier);
        out.supplier = reader.quietNumber(out.supplierText);
        return out;
    }
};

struct YearWork {
    YearRow row;
    std::optional<int> number;
    int lastBill = -1;
    int notComputed = 0;
    // A reading date or a consumption that did not convert: no day profile
    // and no forecast can be trusted.
    bool profileBroken = false;
    QList<Reading> readings;
};

// The discount table's period and allowance for a year; the last matching row decides.
void lookUpDiscount(const CsvTable &discounts, YearRow &row, QString &periodNote)
{
    const int yearField = discounts.findField(DiscountFields::KedvezmenyEve);
    int match = -1;
    for (int r = 0; yearField >= 0 && r < discounts.recordCount(); ++r) {
        if (discounts.storedText(r, yearField) == row.year)
            match = r;
    }
    if (match < 0) {
        periodNote = QStringLiteral("A kedvezmény éve nincs az alapbeállításoknál.");
        return;
    }
    const LocaleForms &forms = discounts.forms();
    const QString quantity = discounts.storedText(match, discounts.findField(DiscountFields::Mennyiseg));
    try {
        row.allowance = forms.toNumber(quantity);
    } catch (const AppError &) {
        addOnce(
            row.problems, QStringLiteral("Alapbeállítások, %1: a „Mennyiség” nem szám: „%2”").arg(row.year, quantity));
    }
    const QString start = discounts.storedText(match, discounts.findField(DiscountFields::KezdoDatum));
    const QString end = discounts.storedText(match, discounts.findField(DiscountFields::ZaroDatum));
    if (start.isEmpty() || end.isEmpty()) {
        periodNote = kMissingPeriod;
        return;
    }
    try {
        const QDate first = forms.toDateTime(start).date();
        const QDate last = forms.toDateTime(end).date();
        if (last <= first) {
            periodNote = kWrongPeriod;
            return;
        }
        row.periodStart = first;
        row.periodEnd = last;
    } catch (const AppError &) {
        periodNote = kWrongPeriod;
    }
}

} // namespace

std::optional<double> YearBill::difference() const
{
    if (!payable || !supplier)
        return std::nullopt;
    return *supplier - *payable;
}

std::optional<double> YearBills::difference() const
{
    if (!payable || !supplier)
        return std::nullopt;
    return *supplier - *payable;
}

YearForms YearForms::user(const LocaleForms &forms)
{
    return {[forms](const std::optional<double> &value) {
                return value && std::isfinite(*value) ? forms.fromNumber(*value) : QString();
            },
        [forms](const QDate &day) {
            return day.isValid() ? forms.fromDateTime(QDateTime(day, QTime(0, 0), Qt::UTC)) : QString();
        }};
}

bool YearColumn::isFigure() const
{
    return std::holds_alternative<int YearRow::*>(value)
        || std::holds_alternative<std::optional<double> YearRow::*>(value);
}

const QList<YearColumn> &yearColumns(bool supplierColumn)
{
    static const QList<YearColumn> columns = {
        {QStringLiteral("Kedvezmény éve"), QStringLiteral("Év"), &YearRow::year},
        {QStringLiteral("Kezdő dátum"), QStringLiteral("Időszak kezdete"), &YearRow::periodStart},
        {QStringLiteral("Záró dátum"), QStringLiteral("Időszak vége"), &YearRow::periodEnd},
        {QStringLiteral("Éves kedvezmény"), QStringLiteral("Éves kedvezményes mennyiség"), &YearRow::allowance},
        {QStringLiteral("Számlák száma"), QStringLiteral("Számlák"), &YearRow::billCount},
        {F::ArkategoriaIKorrigalt, F::ArkategoriaIKorrigalt, &YearRow::categoryI},
        {F::ArkategoriaII, F::ArkategoriaII, &YearRow::categoryII},
        {F::Fizetendo, F::Fizetendo, &YearRow::payable},
        {F::Befizetett, F::Befizetett, &YearRow::paid},
        {F::KedvezmenyMaradekValos, F::KedvezmenyMaradekValos, &YearRow::remainingReal},
        {F::KedvezmenyMaradekMvm, F::KedvezmenyMaradekMvm, &YearRow::remainingMvm},
        {F::ValosKedvezmenyesFogyasztas, F::ValosKedvezmenyesFogyasztas, &YearRow::realDiscounted},
        {QStringLiteral("Utolsó óraállás dátum"), QStringLiteral("Utolsó óraállás"), &YearRow::lastReading},
        {QStringLiteral("Kedvezmény elfogy"), QStringLiteral("Kifogyás várható napja"), &YearRow::forecast},
    };
    // Beside what was paid, the bills the supplier asks another amount for.
    static const QList<YearColumn> withSupplier = [] {
        QList<YearColumn> more = columns;
        const auto paid = std::find_if(more.begin(), more.end(),
            [](const YearColumn &column) { return column.value == YearColumn::Value(&YearRow::paid); });
        const qsizetype after = paid - more.begin() + 1;
        more.insert(
            after, {QStringLiteral("Eltérő számlák"), QStringLiteral("Eltérő számlák"), &YearRow::mismatchCount});
        more.insert(after + 1,
            {QStringLiteral("Eltérések összege"), QStringLiteral("Eltérések összege (szolgáltató − számított)"),
                &YearRow::mismatchSum});
        return more;
    }();
    return supplierColumn ? withSupplier : columns;
}

QStringList yearCells(const YearRow &row, const YearForms &forms, bool supplierColumn)
{
    QStringList cells;
    for (const YearColumn &column : yearColumns(supplierColumn)) {
        cells << std::visit(
            [&](auto field) -> QString {
                const auto &value = row.*field;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>)
                    return value;
                else if constexpr (std::is_same_v<T, int>)
                    return QString::number(value);
                else if constexpr (std::is_same_v<T, std::optional<double>>)
                    return forms.number(value);
                else if constexpr (std::is_same_v<T, QDate>)
                    return forms.date(value);
                else
                    return value.outcome == YearForecast::Outcome::RunsOut ? forms.date(value.day) : value.text();
            },
            column.value);
    }
    return cells;
}

QString YearSummary::pdfFileName(const QString &billFile) const
{
    QStringList parts;
    const QString bills = QFileInfo(billFile).completeBaseName();
    if (!bills.isEmpty())
        parts << bills;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (const YearRow *row = newest(); row && digits.match(row->year).hasMatch())
        parts << row->year;
    parts << QStringLiteral("osszesito");
    return parts.join(u'-') + QStringLiteral(".pdf");
}

const YearRow *YearSummary::newest() const
{
    const YearRow *best = nullptr;
    std::optional<int> bestYear;
    for (const YearRow &row : rows) {
        const std::optional<int> year = yearNumber(row.year);
        if (!year)
            return rows.isEmpty() ? nullptr : &rows.last();
        if (!bestYear || *year > *bestYear) {
            best = &row;
            bestYear = year;
        }
    }
    return best;
}

YearSummary YearSummary::compute(const CsvTable &bills, const CsvTable &discounts)
{
    YearSummary summary;
    if (!bills.isOpen()) {
        summary.emptyReason = QStringLiteral("Nincs megnyitott számlafájl.");
        return summary;
    }
    if (bills.recordCount() == 0) {
        summary.emptyReason = QStringLiteral("A számlafájlban nincs számla.");
        return summary;
    }
    const BillReader reader(bills);
    const int yearField = reader.field(F::KedvezmenyEve);
    if (yearField < 0) {
        summary.emptyReason = QStringLiteral("Nincs „%1” mező a számlafájlban.").arg(F::KedvezmenyEve);
        return summary;
    }
    const int statusField = reader.field(F::Statusz);
    const int paidField = reader.field(F::Befizetett);

    QList<YearWork> years;
    QHash<QString, qsizetype> yearIndex;
    DailyConsumption daily;
    summary.supplierColumn = reader.field(BillCheck::SupplierPayable) >= 0;
    const SupplierBillFields supplierFields(reader);

    for (int bill = 0; bill < bills.recordCount(); ++bill) {
        const QString yearText = reader.text(bill, yearField);
        qsizetype index = yearIndex.value(yearText, -1);
        if (index < 0) {
            index = years.size();
            yearIndex.insert(yearText, index);
            YearWork work;
            work.row.year = yearText;
            work.number = yearNumber(yearText);
            work.row.categoryI = work.row.categoryII = work.row.payable = work.row.paid = 0.0;
            work.row.realDiscounted = 0.0;
            years.append(work);
        }
        YearWork &work = years[index];
        YearRow &row = work.row;
        work.lastBill = bill;
        if (reader.notComputed(bill))
            ++work.notComputed;

        const QString status = reader.text(bill, statusField);
        if (status != kSettlement && status != kCancellation) {
            ++row.billCount;
            accumulate(row.categoryI, reader.number(bill, F::ArkategoriaIKorrigalt, row.problems));
            accumulate(row.categoryII, reader.number(bill, F::ArkategoriaII, row.problems));
            const std::optional<double> payable = reader.number(bill, F::Fizetendo, row.problems);
            accumulate(row.payable, payable);
            if (reader.text(bill, paidField) == QStringLiteral("1"))
                accumulate(row.paid, payable);
        }
        if (summary.supplierColumn) {
            YearBills &listed = row.supplierBills;
            listed.bills.append(supplierFields.read(reader, bill));
            accumulate(listed.payable, listed.bills.last().payable);
            accumulate(listed.supplier, listed.bills.last().supplier);
        }

        const std::optional<double> consumption = reader.number(bill, F::ValosKedvezmenyesFogyasztas, row.problems);
        accumulate(row.realDiscounted, consumption);
        if (!consumption)
            work.profileBroken = true;
        daily.addConsumption(consumption.value_or(0));

        bool failed = false;
        const std::optional<QDate> reading = reader.date(bill, F::OraallasDatum, row.problems, failed);
        if (failed)
            work.profileBroken = true;
        if (!reading)
            continue;
        row.lastReading = *reading;
        work.readings.append({*reading, reader.number(bill, F::KedvezmenyMaradekValos, row.problems)});
        // The file's first reading counts from the day before its bill began.
        daily.addReading(*reading, [&] { return reader.startDay(bill).addDays(-1); });
    }

    // The bills the check finds differing, counted with their own year.
    if (summary.supplierColumn) {
        for (YearWork &work : years)
            work.row.mismatchSum = 0.0;
        for (const BillFinding &finding : BillCheck::mismatchFindings(bills)) {
            const int bill = finding.record - 1;
            YearRow &row = years[yearIndex.value(reader.text(bill, yearField))].row;
            ++row.mismatchCount;
            const std::optional<double> asked = reader.number(bill, BillCheck::SupplierPayable, row.problems);
            const std::optional<double> computed = reader.number(bill, F::Fizetendo, row.problems);
            accumulate(row.mismatchSum, asked && computed ? std::optional<double>(*asked - *computed) : std::nullopt);
        }
    }

    for (YearWork &work : years) {
        YearRow &row = work.row;
        row.remainingReal = reader.number(work.lastBill, F::KedvezmenyMaradekValos, row.problems);
        row.remainingMvm = reader.number(work.lastBill, F::KedvezmenyMaradekMvm, row.problems);
        row.remainingByDay = remainingByDay(work.readings);
        if (work.notComputed > 0) {
            // First: it explains the year's empty sums before any other problem.
            row.problems.prepend(row.year.isEmpty()
                    ? QStringLiteral("%1 számla még nincs kiszámolva.").arg(work.notComputed)
                    : QStringLiteral("%1: %2 számla még nincs kiszámolva.").arg(row.year).arg(work.notComputed));
        }

        ForecastBasis basis;
        lookUpDiscount(discounts, row, basis.periodNote);
        basis.periodStart = row.periodStart;
        basis.periodEnd = row.periodEnd;
        basis.readings = work.readings;
        basis.broken = work.profileBroken;
        basis.notComputed = work.notComputed;
        for (const YearWork &other : years) {
            if (work.number && other.number && *other.number == *work.number - 1)
                basis.previous
                    = other.profileBroken ? ForecastBasis::Previous::Broken : ForecastBasis::Previous::Usable;
        }
        ForecastRun run = forecastYear(basis, daily);
        row.forecast = run.forecast;
        row.forecastByDay = std::move(run.byDay);
        dropOutOfRange(row);
        summary.rows.append(row);
    }
    return summary;
}
