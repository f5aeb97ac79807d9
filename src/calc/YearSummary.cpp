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
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <span>
#include <utility>
#include <vector>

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

// The cells a summary reads of every bill, taken from its row at once.
enum Cell {
    YearCell,
    StatusCell,
    StartCell,
    EndCell,
    CategoryICell,
    CategoryIICell,
    PayableCell,
    PaidCell,
    SupplierCell,
    ConsumptionCell,
    ReadingCell,
    RemainingRealCell,
    RemainingMvmCell,
    // Then BillFields::resultFields, which say whether it is computed yet.
    kResultCells,
};

// A bill's cells as its row holds them: valid until another row is read.
struct BillCells {
    int row = -1;
    QVarLengthArray<QByteArrayView, 16> at;
    bool notComputed = false;
    // The date read last of the bill's, which a bill's reading mostly
    // repeats: it is taken on the last day of the period.
    QByteArrayView dateText;
    std::optional<QDate> date;
    bool dated = false;

    std::optional<QDate> dateOf(const LocaleForms &forms, QByteArrayView text)
    {
        if (!dated || text != dateText) {
            dateText = text;
            date = forms.date(text);
            dated = true;
        }
        return date;
    }
};

// A figure of a bill: its value, or the field that does not hold one; none
// for an empty figure of a bill not computed yet, which its year counts
// once instead.
struct Figure {
    std::optional<double> value;
    int problem = -1; // a field (Cell) of the bill whose text is no number
};

// What is wrong with a field of a bill, in the words of the listings; a
// row of -1 for a field the file lacks, a cell of -1 for nothing wrong.
struct Problem {
    int row = -1;
    int cell = -1;
    QString text;
};

struct YearWork {
    explicit YearWork(const QString &year)
        : number(yearNumber(year))
    {
        row.year = year;
        row.categoryI = row.categoryII = row.payable = row.paid = 0.0;
        row.realDiscounted = 0.0;
    }

    // A problem of the year, said once. A year of many broken bills has many
    // problems: looking each new one up in the list would cost their square.
    // A field of a bill says the same each time, and two never say the same;
    // those that name no bill are looked up among themselves.
    void addProblem(Problem problem)
    {
        if (problem.cell < 0)
            return;
        if (problem.row < 0) {
            if (toldOfFile.contains(problem.text))
                return;
            toldOfFile.append(problem.text);
        } else if (!firstTelling(quint64(quint32(problem.row)) << 32 | quint32(problem.cell))) {
            return;
        }
        row.problems.append(std::move(problem.text));
    }

    // Whether a bill's field has not had its problem told yet; marks it told.
    // Most come bill after bill, field after field: those are kept in order
    // and looked up by halves, the few others hashed.
    bool firstTelling(quint64 key)
    {
        if (toldInOrder.empty() || key > toldInOrder.back()) {
            toldInOrder.push_back(key);
            return true;
        }
        if (std::binary_search(toldInOrder.cbegin(), toldInOrder.cend(), key) || toldOutOfOrder.contains(key))
            return false;
        toldOutOfOrder.insert(key);
        return true;
    }

    YearRow row;
    std::vector<quint64> toldInOrder;
    QSet<quint64> toldOutOfOrder;
    QStringList toldOfFile;
    std::optional<int> number;
    int lastBill = -1;
    int notComputed = 0;
    // A reading date or a consumption that did not convert: no day profile
    // and no forecast can be trusted.
    bool profileBroken = false;
    QList<Reading> readings;
    // The bills the check finds differing, counted with the year once its
    // bills are read: the supplier's figure and the payable amount as read.
    struct Mismatch {
        std::optional<double> asked;
        std::optional<double> computed;
        Problem askedProblem;
        Problem computedProblem;
    };
    std::vector<Mismatch> mismatches;
};

// Stored values of the bill table, turning what does not convert into a
// problem that names the bill and the field. A summary reads a few cells of
// every bill, so they are read as the file's bytes, all of a row at once.
class BillReader {
public:
    explicit BillReader(const CsvTable &bills)
        : m_bills(bills)
        , m_forms(bills.forms())
    {
        const QString names[] = {F::KedvezmenyEve, F::Statusz, F::KezdoDatum, F::ZaroDatum, F::ArkategoriaIKorrigalt,
            F::ArkategoriaII, F::Fizetendo, F::Befizetett, BillCheck::SupplierPayable, F::ValosKedvezmenyesFogyasztas,
            F::OraallasDatum, F::KedvezmenyMaradekValos, F::KedvezmenyMaradekMvm};
        static_assert(std::size(names) == kResultCells);
        for (const QString &name : names)
            m_names.append(name);
        m_names += F::resultFields();
        for (const QString &name : std::as_const(m_names)) {
            m_fields.append(bills.findField(name));
            m_computed.append(F::isComputed(name));
        }
    }

    int field(Cell cell) const { return m_fields.at(cell); }

    void read(int row, BillCells &cells) const
    {
        cells.row = row;
        cells.dated = false;
        cells.at.resize(m_fields.size());
        m_bills.storedBytes(row, std::span<const int>(m_fields.constData(), size_t(m_fields.size())),
            std::span<QByteArrayView>(cells.at.data(), size_t(cells.at.size())));
        // A bill typed in but not computed yet (see BillFields::resultFields).
        cells.notComputed = std::all_of(
            cells.at.cbegin() + kResultCells, cells.at.cend(), [](QByteArrayView value) { return value.isEmpty(); });
    }

    Figure figure(const BillCells &cells, Cell cell) const
    {
        if (m_fields.at(cell) < 0)
            return {std::nullopt, cell};
        const QByteArrayView value = cells.at.at(cell);
        // Counted once for the year instead of once for each empty figure.
        if (value.isEmpty() && m_computed.at(cell) && cells.notComputed)
            return {};
        if (const std::optional<double> number = m_forms.number(value))
            return {number, -1};
        return {std::nullopt, cell};
    }

    // What a figure's problem says, while the bill's cells are valid.
    Problem problem(const BillCells &cells, const Figure &figure) const
    {
        if (figure.problem < 0)
            return {};
        if (m_fields.at(figure.problem) < 0)
            return {
                -1, figure.problem, QStringLiteral("Nincs „%1” mező a számlafájlban.").arg(m_names.at(figure.problem))};
        return {
            cells.row, figure.problem, problemText(cells, Cell(figure.problem), QStringLiteral("” mező nem szám: „"))};
    }

    std::optional<double> number(const BillCells &cells, Cell cell, YearWork &work) const
    {
        const Figure read = figure(cells, cell);
        if (read.problem >= 0)
            work.addProblem(problem(cells, read));
        return read.value;
    }

    // An empty text is no date and no problem; nullopt with failed set is one.
    std::optional<QDate> date(BillCells &cells, Cell cell, YearWork &work, bool &failed) const
    {
        failed = false;
        const QByteArrayView value = cells.at.at(cell);
        if (value.isEmpty())
            return std::nullopt;
        if (const std::optional<QDate> day = cells.dateOf(m_forms, value))
            return day;
        failed = true;
        work.addProblem(Problem{cells.row, cell, problemText(cells, cell, QStringLiteral("” mező nem dátum: „"))});
        return std::nullopt;
    }

    // For listing the text beside its value: a text that does not convert
    // is no problem of the summary.
    std::optional<QDate> quietDate(BillCells &cells, Cell cell) const
    {
        return cells.dateOf(m_forms, cells.at.at(cell));
    }

private:
    // "12. számla (2024. 08. 01.): a „Fizetendő” mező nem szám: „sok”",
    // put together in place: a file of broken bills has many.
    QString problemText(const BillCells &cells, Cell cell, const QString &what) const
    {
        const QByteArrayView start = cells.at.at(StartCell);
        const QByteArrayView value = cells.at.at(cell);
        const auto ascii
            = [](QByteArrayView utf8) { return std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0; }); };
        char number[16];
        const auto [numberEnd, error] = std::to_chars(number, number + sizeof number, cells.row + 1);
        Q_ASSERT(error == std::errc());
        const QByteArrayView numberText(number, numberEnd - number);
        if (!ascii(start) || !ascii(value)) {
            const QString start16 = QString::fromUtf8(start);
            return (start.isEmpty() ? QStringLiteral("%1. számla").arg(QLatin1StringView(numberText))
                                    : QStringLiteral("%1. számla (%2)").arg(QLatin1StringView(numberText), start16))
                + QStringLiteral(": a „") + m_names.at(cell) + what + QString::fromUtf8(value) + u'”';
        }
        static const QString numbered = QStringLiteral(". számla");
        static const QString opening = QStringLiteral(": a „");
        const QString &name = m_names.at(cell);
        const qsizetype size = numberText.size() + numbered.size() + (start.isEmpty() ? 0 : start.size() + 3)
            + opening.size() + name.size() + what.size() + value.size() + 1;
        QString text(size, Qt::Uninitialized);
        QChar *out = text.data();
        const auto put = [&out](QStringView piece) {
            std::copy(piece.begin(), piece.end(), out);
            out += piece.size();
        };
        const auto putAscii = [&out](QByteArrayView piece) {
            for (const char c : piece)
                *out++ = QLatin1Char(c);
        };
        putAscii(numberText);
        put(numbered);
        if (!start.isEmpty()) {
            put(u" (");
            putAscii(start);
            put(u")");
        }
        put(opening);
        put(name);
        put(what);
        putAscii(value);
        put(u"”");
        Q_ASSERT(out == text.constData() + size);
        return text;
    }

    const CsvTable &m_bills;
    const LocaleForms &m_forms;
    QStringList m_names;
    QList<int> m_fields;
    QList<bool> m_computed;
};

// The text of the bytes given last, kept while the same bytes come again:
// most bills share a status, and so share its text.
struct SharedText {
    QByteArray bytes;
    QString text;

    const QString &of(QByteArrayView utf8)
    {
        if (text.isNull() || utf8 != QByteArrayView(bytes)) {
            bytes = utf8.toByteArray();
            text = QString::fromUtf8(utf8);
        }
        return text;
    }
};

// A bill listed with the supplier's amount, counted into its year's sums:
// the texts as the file has them.
void listBill(YearBill &out, YearBills &listed, const BillReader &reader, BillCells &cells, const Figure &payable,
    const Figure &supplier, SharedText &status)
{
    out.start = reader.quietDate(cells, StartCell);
    if (!out.start)
        out.startText = QString::fromUtf8(cells.at.at(StartCell));
    out.end = reader.quietDate(cells, EndCell);
    if (!out.end)
        out.endText = QString::fromUtf8(cells.at.at(EndCell));
    out.status = status.of(cells.at.at(StatusCell));
    out.payable = payable.value;
    if (!out.payable)
        out.payableText = QString::fromUtf8(cells.at.at(PayableCell));
    out.supplier = supplier.value;
    if (!out.supplier)
        out.supplierText = QString::fromUtf8(cells.at.at(SupplierCell));
    accumulate(listed.payable, out.payable);
    accumulate(listed.supplier, out.supplier);
}

// The discount table's period and allowance for a year; the last matching row decides.
void lookUpDiscount(const CsvTable &discounts, const QHash<QString, int> &rowOfYear, YearRow &row, QString &periodNote)
{
    const int match = rowOfYear.value(row.year, -1);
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

// The discount table's row of each year, the last one where a year has more.
QHash<QString, int> discountRows(const CsvTable &discounts)
{
    QHash<QString, int> rows;
    const int yearField = discounts.findField(DiscountFields::KedvezmenyEve);
    for (int r = 0; yearField >= 0 && r < discounts.recordCount(); ++r)
        rows.insert(discounts.storedText(r, yearField), r);
    return rows;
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
    const int yearField = reader.field(YearCell);
    if (yearField < 0) {
        summary.emptyReason = QStringLiteral("Nincs „%1” mező a számlafájlban.").arg(F::KedvezmenyEve);
        return summary;
    }
    const QByteArray settlement = kSettlement.toUtf8();
    const QByteArray cancellation = kCancellation.toUtf8();

    std::vector<YearWork> years;
    QHash<QString, qsizetype> yearIndex;
    DailyConsumption daily;
    summary.supplierColumn = reader.field(SupplierCell) >= 0;
    // The check looks for differing amounts only where both columns are there.
    const bool mismatches = summary.supplierColumn && reader.field(PayableCell) >= 0;
    // Bills of a year mostly follow one another: the year of the bill
    // before is taken again without a lookup.
    QByteArray yearBefore;
    qsizetype index = -1;
    BillCells cells;
    SharedText statusText;

    for (int bill = 0; bill < bills.recordCount(); ++bill) {
        reader.read(bill, cells);
        const QByteArrayView yearBytes = cells.at.at(YearCell);
        if (index < 0 || yearBytes != QByteArrayView(yearBefore)) {
            const QString yearText = QString::fromUtf8(yearBytes);
            index = yearIndex.value(yearText, -1);
            if (index < 0) {
                index = qsizetype(years.size());
                yearIndex.insert(yearText, index);
                years.emplace_back(yearText);
            }
            yearBefore = yearBytes.toByteArray();
        }
        YearWork &work = years[size_t(index)];
        YearRow &row = work.row;
        work.lastBill = bill;
        if (cells.notComputed)
            ++work.notComputed;

        const Figure payable = reader.figure(cells, PayableCell);
        const QByteArrayView status = cells.at.at(StatusCell);
        if (status != QByteArrayView(settlement) && status != QByteArrayView(cancellation)) {
            ++row.billCount;
            accumulate(row.categoryI, reader.number(cells, CategoryICell, work));
            accumulate(row.categoryII, reader.number(cells, CategoryIICell, work));
            work.addProblem(reader.problem(cells, payable));
            accumulate(row.payable, payable.value);
            if (cells.at.at(PaidCell) == QByteArrayView("1"))
                accumulate(row.paid, payable.value);
        }
        if (summary.supplierColumn) {
            const Figure supplier = reader.figure(cells, SupplierCell);
            listBill(row.supplierBills.bills.emplace_back(), row.supplierBills, reader, cells, payable, supplier,
                statusText);
            if (mismatches
                && BillCheck::payableDiffers(
                    cells.at.at(SupplierCell), supplier.value, cells.at.at(PayableCell), payable.value)) {
                work.mismatches.push_back(
                    {supplier.value, payable.value, reader.problem(cells, supplier), reader.problem(cells, payable)});
            }
        }

        const std::optional<double> consumption = reader.number(cells, ConsumptionCell, work);
        accumulate(row.realDiscounted, consumption);
        if (!consumption)
            work.profileBroken = true;
        daily.addConsumption(consumption.value_or(0));

        bool failed = false;
        const std::optional<QDate> reading = reader.date(cells, ReadingCell, work, failed);
        if (failed)
            work.profileBroken = true;
        if (!reading)
            continue;
        row.lastReading = *reading;
        work.readings.append({*reading, reader.number(cells, RemainingRealCell, work)});
        // The file's first reading counts from the day before its bill began.
        daily.addReading(*reading, [&] { return reader.quietDate(cells, StartCell).value_or(QDate()).addDays(-1); });
    }

    // The bills the check finds differing, counted with their own year
    // after its other problems.
    if (summary.supplierColumn) {
        for (YearWork &work : years) {
            YearRow &row = work.row;
            row.mismatchSum = 0.0;
            for (YearWork::Mismatch &mismatch : work.mismatches) {
                ++row.mismatchCount;
                work.addProblem(std::move(mismatch.askedProblem));
                work.addProblem(std::move(mismatch.computedProblem));
                const std::optional<double> &asked = mismatch.asked;
                const std::optional<double> &computed = mismatch.computed;
                accumulate(
                    row.mismatchSum, asked && computed ? std::optional<double>(*asked - *computed) : std::nullopt);
            }
        }
    }

    // The year before each numbered year: the last of the file's years with that number.
    QHash<int, const YearWork *> yearOfNumber;
    for (const YearWork &work : years) {
        if (work.number)
            yearOfNumber.insert(*work.number, &work);
    }
    const QHash<QString, int> discountRowOfYear = discountRows(discounts);
    for (YearWork &work : years) {
        YearRow &row = work.row;
        reader.read(work.lastBill, cells);
        row.remainingReal = reader.number(cells, RemainingRealCell, work);
        row.remainingMvm = reader.number(cells, RemainingMvmCell, work);
        row.remainingByDay = remainingByDay(work.readings);
        if (work.notComputed > 0) {
            // First: it explains the year's empty sums before any other problem.
            row.problems.prepend(row.year.isEmpty()
                    ? QStringLiteral("%1 számla még nincs kiszámolva.").arg(work.notComputed)
                    : QStringLiteral("%1: %2 számla még nincs kiszámolva.").arg(row.year).arg(work.notComputed));
        }

        ForecastBasis basis;
        lookUpDiscount(discounts, discountRowOfYear, row, basis.periodNote);
        basis.periodStart = row.periodStart;
        basis.periodEnd = row.periodEnd;
        basis.readings = work.readings;
        basis.broken = work.profileBroken;
        basis.notComputed = work.notComputed;
        if (work.number && *work.number > std::numeric_limits<int>::min()) {
            if (const YearWork *before = yearOfNumber.value(*work.number - 1, nullptr))
                basis.previous
                    = before->profileBroken ? ForecastBasis::Previous::Broken : ForecastBasis::Previous::Usable;
        }
        ForecastRun run = forecastYear(basis, daily);
        row.forecast = run.forecast;
        row.forecastByDay = std::move(run.byDay);
        dropOutOfRange(row);
        summary.rows.append(std::move(row));
    }
    return summary;
}
