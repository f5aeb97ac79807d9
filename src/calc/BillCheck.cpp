#include "calc/BillCheck.h"

#include "calc/CalculationInputs.h"
#include "calc/CalculationRun.h"
#include "data/AppError.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"
#include "data/ErrorLog.h"
#include "data/TypedDates.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace F = BillFields;
using Kind = BillFinding::Kind;
using InputKind = CalculationInput::Kind;
using Source = CalculationInput::Source;

namespace {

QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'„';
    out += text;
    out += u'”';
    return out;
}

// The short date format in the letters a Hungarian user knows: "ÉÉÉÉ. HH. NN.".
QString dateShape(const QString &format)
{
    QString shape;
    bool inQuotes = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            inQuotes = !inQuotes;
            continue;
        }
        if (inQuotes || (c != u'y' && c != u'M' && c != u'd')) {
            shape += c;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        i += run - 1;
        if (c == u'y')
            shape += run == 2 ? QStringLiteral("ÉÉ") : QStringLiteral("ÉÉÉÉ");
        else
            shape += c == u'M' ? QStringLiteral("HH") : QStringLiteral("NN");
    }
    return shape;
}

QString decimalSign(QChar separator)
{
    if (separator == u',')
        return QStringLiteral("tizedesvesszővel");
    if (separator == u'.')
        return QStringLiteral("tizedesponttal");
    return QStringLiteral("%1 tizedesjellel").arg(quoted(separator));
}

// Which form the field wants, said so that the user can type it.
QString expectedForm(InputKind kind, const LocaleForms &forms)
{
    switch (kind) {
    case InputKind::Whole:
        return QStringLiteral("Ide egész számot írjon (például 2024).");
    case InputKind::Date:
        return QStringLiteral("Ide dátumot írjon, %1 alakban (például %2).")
            .arg(dateShape(forms.shortDateFormat()), forms.fromDateTime(LocaleForms::makeDateTime(2024, 8, 1)));
    default:
        return QStringLiteral("Ide számot írjon, %1 (például %2).")
            .arg(decimalSign(forms.decimalSeparator()), QStringLiteral("12") + forms.decimalSeparator() + u'5');
    }
}

// Whether the text of a bill being typed is read as input is: a date typed
// year first counts, since the store writes it in the file's form.
bool reads(const CalculationInput &input, const QString &text, const LocaleForms &forms, bool typed)
{
    if (typed && input.kind == InputKind::Date)
        return TypedDates::read(text, forms).has_value();
    try {
        switch (input.kind) {
        case InputKind::Number:
            forms.toNumber(text);
            break;
        case InputKind::Whole:
            forms.toWhole(text);
            break;
        case InputKind::Date:
            forms.toDateTime(text);
            break;
        default:
            break;
        }
    } catch (const AppError &) {
        return false;
    }
    return true;
}

QString unreadableText(const CalculationInput &input, const QString &text, const LocaleForms &forms)
{
    const QString reader = input.source == Source::BillBefore
        ? QStringLiteral(", pedig a következő számla számolása ezt olvassa")
        : QString();
    return QStringLiteral("A beírt szöveg (%1) nem olvasható%2. %3")
        .arg(quoted(text), reader, expectedForm(input.kind, forms));
}

QString missingText(const CalculationInput &input)
{
    if (input.source != Source::FirstBill)
        return QStringLiteral("A számításhoz kell, de üres: írja be a szolgáltató számlájáról.");
    if (&input == &CalculationInputs::firstBill(F::UtolsoOraallas))
        return QStringLiteral("Az első számla nyitó óraállása hiányzik: írja be a kézi adatbevitelnél azt az "
                              "óraállást, amelyről a számla indul.");
    return QStringLiteral("Az első számla nyitó kedvezménymaradéka hiányzik: írja be a kézi adatbevitelnél (ha a "
                          "számla kedvezményes évet nyit, az „Éves kedvezmény” értékét, különben a szolgáltató előző "
                          "számlája szerinti maradékot).");
}

// The bills' texts as a check reads them: as stored, or as a view shows them
// while a bill is being edited or inserted, with its typed values.
struct BillTexts {
    const CsvTable &bills;
    bool typed = false;

    int count() const { return typed ? bills.viewRowCount() : bills.recordCount(); }
    QString text(int row, int field) const { return typed ? bills.viewText(row, field) : bills.storedText(row, field); }
    bool isEmpty(int row, int field) const
    {
        return typed ? bills.viewText(row, field).isEmpty() : bills.storedBytes(row, field).isEmpty();
    }
    // Whether the text reads as input does (see reads above); a stored
    // number or date is read from its bytes, as a check of every bill reads
    // a score of them a bill.
    bool reads(const CalculationInput &input, int row, int field, const LocaleForms &forms) const
    {
        if (!typed) {
            const QByteArrayView stored = bills.storedBytes(row, field);
            if (input.kind == InputKind::Number)
                return forms.number(stored).has_value();
            if (input.kind == InputKind::Date)
                return forms.date(stored).has_value();
        }
        return ::reads(input, text(row, field), forms, typed);
    }
};

// Which bills are closed and which are settlement bills, read once for the
// rows from..to (end excluded) and the row after them.
struct BillStates {
    BillStates(const BillTexts &texts, int from, int to)
        : from(from)
        , count(texts.count())
    {
        const int closedField = texts.bills.findField(F::Lezart);
        const int statusField = texts.bills.findField(F::Statusz);
        for (int row = from; row <= to && row < count; ++row) {
            closed << (closedField >= 0 && F::isSet(texts.text(row, closedField)));
            settlement << (statusField >= 0 && texts.text(row, statusField) == F::Settlement);
        }
    }

    // Whether a run reads input from the bill at row: a closed bill is never
    // computed, so it is read only as the bill before an open one.
    bool isRead(const CalculationInput &input, int row) const
    {
        const int at = row - from;
        switch (input.source) {
        case Source::ThisBill:
            return !closed.at(at) && !(settlement.at(at) && input.skippedOnSettlement);
        case Source::FirstBill:
            return row == 0 && !closed.at(at);
        case Source::BillBefore:
            return row + 1 < count && !closed.at(at + 1);
        }
        return false;
    }

    int from;
    int count;
    QList<bool> closed;
    QList<bool> settlement;
};

// Rows (0-based, end excluded) of records first to last; last 0 is the last bill.
std::pair<int, int> rowRange(const CsvTable &bills, int first, int last)
{
    const int count = bills.recordCount();
    return {std::max(first, 1) - 1, last <= 0 ? count : std::min(last, count)};
}

// A computed field left empty shows as such rather than as empty quotes.
QString shown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("üres") : quoted(text);
}

// This bill's own inputs, then its opening figures, then what the next bill
// reads of it: a text read both ways is reported as its own bill reads it.
const QList<const CalculationInput *> &inputsInOrder()
{
    static const QList<const CalculationInput *> ordered = [] {
        QList<const CalculationInput *> inputs;
        for (const Source source : {Source::ThisBill, Source::FirstBill, Source::BillBefore}) {
            for (const CalculationInput *input : CalculationInputs::all()) {
                if (input->source == source)
                    inputs << input;
            }
        }
        return inputs;
    }();
    return ordered;
}

// What the check reads besides the run's inputs: a date field no run reads
// ("Óraállás dátum", which the year summary reads) is read as the bill's own
// input, and may be empty.
const QList<const CalculationInput *> &checkedInputs()
{
    static const std::vector<CalculationInput> dates = [] {
        std::vector<CalculationInput> rows;
        for (const QString &field : TypedDates::billFields()) {
            if (!CalculationInputs::find(field, Source::ThisBill))
                rows.push_back({field, InputKind::Date, Source::ThisBill, CalculationInput::Need::MayBeEmpty});
        }
        return rows;
    }();
    static const QList<const CalculationInput *> all = [] {
        QList<const CalculationInput *> inputs = inputsInOrder();
        for (const CalculationInput &row : dates)
            inputs << &row;
        return inputs;
    }();
    return all;
}

// The input findings of rows from..to (end excluded) of texts, one a field,
// of the given inputs; of one field only when onlyField is not -1.
QList<BillFinding> scanInputs(
    const BillTexts &texts, int from, int to, const QList<const CalculationInput *> &inputs, int onlyField = -1)
{
    QList<BillFinding> findings;
    const CsvTable &bills = texts.bills;
    const LocaleForms &forms = bills.forms();
    const BillStates states(texts, from, to);
    QList<int> fields;
    for (const CalculationInput *input : inputs)
        fields << bills.findField(input->field);
    for (int row = from; row < to; ++row) {
        // One finding a field, even when it is read two ways.
        QList<int> reported;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const CalculationInput *input = inputs.at(i);
            const int field = fields.at(i);
            if (field < 0 || (onlyField >= 0 && field != onlyField) || reported.contains(field)
                || !states.isRead(*input, row))
                continue;
            BillFinding finding{row + 1, QString(), Kind::Missing, QString()};
            if (texts.isEmpty(row, field)) {
                if (!input->isNeeded())
                    continue;
                finding.explanation = missingText(*input);
            } else if (input->converts() && !texts.reads(*input, row, field, forms)) {
                finding.kind = Kind::Unreadable;
                finding.explanation = unreadableText(*input, texts.text(row, field), forms);
            } else {
                continue;
            }
            finding.field = bills.fieldNames().at(field);
            reported << field;
            findings << finding;
        }
    }
    return findings;
}

std::optional<QDateTime> readDate(const QString &text, const LocaleForms &forms)
{
    try {
        return forms.toDateTime(text);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

// Why the discount table cannot serve a bill's discount year, or nothing.
QString discountYearProblem(const QString &year, const CsvTable &discounts)
{
    namespace D = DiscountFields;
    if (!discounts.isOpen())
        return {};
    const int yearField = discounts.findField(D::KedvezmenyEve);
    const int quantityField = discounts.findField(D::Mennyiseg);
    const int startField = discounts.findField(D::KezdoDatum);
    const int endField = discounts.findField(D::ZaroDatum);
    if (yearField < 0 || quantityField < 0 || startField < 0 || endField < 0)
        return {};
    const LocaleForms &forms = discounts.forms();
    const QString named = QStringLiteral("A(z) %1 kedvezményév").arg(quoted(year));
    bool listed = false;
    for (int row = 0; row < discounts.recordCount(); ++row) {
        if (discounts.storedText(row, yearField) != year)
            continue;
        listed = true;
        const QString quantity = discounts.storedText(row, quantityField);
        try {
            forms.toNumber(quantity);
        } catch (const AppError &) {
            return QStringLiteral("%1 éves mennyisége (%2) a kedvezménytáblában nem szám: javítsa ott.")
                .arg(named, shown(quantity));
        }
        const QString startText = discounts.storedText(row, startField);
        const QString endText = discounts.storedText(row, endField);
        const std::optional<QDateTime> start = readDate(startText, forms);
        const std::optional<QDateTime> end = readDate(endText, forms);
        if (!start || !end) {
            return QStringLiteral("%1 időszaka a kedvezménytáblában nem olvasható (kezdete %2, vége %3): javítsa ott.")
                .arg(named, shown(startText), shown(endText));
        }
        if (!(*end > *start)) {
            return QStringLiteral("%1 időszaka a kedvezménytáblában fordított: vége (%2) nem későbbi, mint a "
                                  "kezdete (%3). Javítsa ott.")
                .arg(named, quoted(endText), quoted(startText));
        }
    }
    if (!listed)
        return QStringLiteral("%1 nincs a kedvezménytáblában: vegye fel oda, vagy javítsa a számlán.").arg(named);
    return {};
}

// An errorlog line without its timestamp.
QString withoutTimestamp(const QString &line)
{
    const qsizetype at = line.indexOf(QStringLiteral(" - "));
    return at < 0 ? line : line.mid(at + 3);
}

} // namespace

namespace BillCheck {

const QList<FindingKind> &kinds()
{
    using W = BillFinding::Weight;
    // To add a kind: its value in BillFinding::Kind, a row here, and the
    // check that finds it in checks() below.
    static const QList<FindingKind> all = {
        {Kind::Unreadable, QStringLiteral("olvashatatlan"), W::Error},
        {Kind::Missing, QStringLiteral("hianyzik"), W::Error},
        {Kind::Stale, QStringLiteral("elavult"), W::Information},
        {Kind::Mismatch, QStringLiteral("elteres"), W::Warning},
        {Kind::Refused, QStringLiteral("hibas"), W::Error},
    };
    return all;
}

namespace {

const FindingKind *kindRow(Kind kind)
{
    for (const FindingKind &row : kinds()) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

// The checks, in the order a bill's findings are listed.
using Check = QList<BillFinding> (*)(Checker &checker, int first, int last);
const QList<Check> &checks()
{
    static const QList<Check> all = {
        [](Checker &checker, int first, int last) { return inputFindings(checker.bills(), first, last); },
        [](Checker &checker, int first, int last) { return checker.staleCheck().findings(first, last); },
        [](Checker &checker, int first, int last) { return mismatchFindings(checker.bills(), first, last); },
    };
    return all;
}

} // namespace

QString kindName(Kind kind)
{
    const FindingKind *row = kindRow(kind);
    return row ? row->name : QString();
}

BillFinding::Weight weight(Kind kind)
{
    const FindingKind *row = kindRow(kind);
    return row ? row->weight : BillFinding::Weight::Error;
}

QList<BillFinding> inputFindings(const CsvTable &bills, int first, int last)
{
    const auto [from, to] = rowRange(bills, first, last);
    return scanInputs(BillTexts{bills}, from, to, checkedInputs());
}

QList<BillFinding> typedInputFindings(const CsvTable &bills, int field)
{
    const CsvTable::State state = bills.state();
    if (state != CsvTable::State::Edit && state != CsvTable::State::Insert)
        return {};
    const int row = bills.currentRow();
    return scanInputs(BillTexts{bills, true}, row, row + 1, checkedInputs(), field);
}

bool notComputed(const CsvTable &bills, int record)
{
    if (!bills.isOpen() || record < 1 || record > bills.recordCount())
        return false;
    return std::all_of(F::resultFields().cbegin(), F::resultFields().cend(), [&](const QString &name) {
        const int field = bills.findField(name);
        return field < 0 || bills.storedText(record - 1, field).isEmpty();
    });
}

int firstToCompute(const CsvTable &bills, const CsvTable &discounts, int record)
{
    if (!bills.isOpen())
        return record;
    const int closedField = bills.findField(F::Lezart);
    const auto closed
        = [&](int before) { return closedField >= 0 && F::isSet(bills.storedText(before - 1, closedField)); };
    // Built only when a bill has figures to judge: the copy costs a pass over the file.
    std::unique_ptr<StaleCheck> stale;
    int first = std::min(record, bills.recordCount() + 1);
    while (first > 1 && !closed(first - 1)) {
        const int before = first - 1;
        bool redo = notComputed(bills, before);
        if (!redo && before > 1) {
            if (!stale)
                stale = std::make_unique<StaleCheck>(bills, discounts);
            const QList<BillFinding> found = stale->findings(before, before);
            redo
                = std::any_of(found.cbegin(), found.cend(), [](const BillFinding &f) { return f.kind == Kind::Stale; });
        }
        if (!redo)
            break;
        first = before;
    }
    return first;
}

QList<BillFinding> staleFindings(const CsvTable &bills, const CsvTable &discounts, int first, int last)
{
    if (!bills.isOpen())
        return {};
    return StaleCheck(bills, discounts).findings(first, last);
}

StaleCheck::StaleCheck(const CsvTable &bills, const CsvTable &discounts)
    : m_bills(bills)
    , m_copy(std::make_unique<CsvTable>(bills.name(), bills.forms()))
    , m_discountCopy(std::make_unique<CsvTable>(discounts.name(), discounts.forms()))
    // The run's own lines: a bill it cannot compute is reported by what it reads.
    , m_runLog(std::make_unique<ErrorLog>(bills.forms()))
    , m_lowestDone(bills.recordCount() + 1)
{
    m_copy->openCopy(bills);
    if (discounts.isOpen())
        m_discountCopy->openCopy(discounts);
    // Only what the run writes can be out of date; "Alapdíj" is only
    // defaulted by the run, and is the user's.
    m_computedField.resize(m_copy->fieldCount());
    for (int field = 0; field < m_copy->fieldCount(); ++field)
        m_computedField[field] = F::isComputed(m_copy->fieldNames().at(field));
}

StaleCheck::~StaleCheck() = default;

QList<BillFinding> StaleCheck::findings(int first, int last)
{
    QList<BillFinding> findings;
    const CsvTable &bills = m_bills;
    CsvTable &copy = *m_copy;
    // The first bill is computed for what it refuses only: it has no bill
    // before it to be out of date with.
    first = std::max(first, 1);
    last = last <= 0 ? m_lowestDone - 1 : std::min(last, m_lowestDone - 1);
    if (first > last)
        return findings;
    m_lowestDone = first;

    // A closed bill is refused by the run and that refusal is no finding:
    // it is passed over without running, as a file has thousands of them.
    const int closedField = bills.findField(F::Lezart);
    // From the last bill back, so that each run reads the bill before it as
    // stored in the file: no earlier bill has been computed on the copy yet.
    // Found last to first, and turned round at the end.
    for (int record = last; record >= first; --record) {
        if (closedField >= 0 && bills.storedBytes(record - 1, closedField) == QByteArrayView("1"))
            continue;
        const qsizetype runLines = m_runLog->lines().size();
        const bool computed = m_runLog->guard([&] { copy.setRecordNumber(record); })
            && calculateoneClick(copy, *m_discountCopy, *m_runLog, record);
        if (!computed) {
            m_runLog->guard([&] {
                if (copy.state() == CsvTable::State::Edit)
                    copy.cancel();
            });
            if (const std::optional<BillFinding> refused = refusal(record, runLines))
                findings.append(*refused);
            continue;
        }
        int changed = 0;
        int first = -1;
        QString before;
        QString after;
        bool neverComputed = true;
        for (int field = 0; field < copy.fieldCount() && record > 1; ++field) {
            if (!m_computedField.at(field))
                continue;
            // Compared as the files' bytes: most bills have a score of such fields.
            const QByteArrayView stored = bills.storedBytes(record - 1, field);
            const QByteArrayView now = copy.storedBytes(record - 1, field);
            if (stored == now)
                continue;
            if (changed++ == 0) {
                first = field;
                before = QString::fromUtf8(stored);
                after = QString::fromUtf8(now);
            }
            neverComputed = neverComputed && stored.isEmpty();
        }
        // What the run stored is wanted only for this look: the row gets its
        // stored values back, and its cells go to the next run's.
        copy.restoreRow(record - 1, bills);
        if (changed == 0)
            continue;
        const QString &name = copy.fieldNames().at(first);
        QString explanation;
        if (neverComputed) {
            explanation = QStringLiteral("A számla még nincs kiszámolva: számolja ki.");
        } else {
            // "Újraszámolva más lenne: „X” most „a”, számolva „b”", put together
            // in place: a file of bills computed elsewhere has one a bill.
            static const QString kWould = QStringLiteral("Újraszámolva más lenne: ");
            static const QString kNow = QStringLiteral(" most ");
            static const QString kComputed = QStringLiteral(", számolva ");
            static const QString kAgain = QStringLiteral(". Számolja újra ezt a számlát és az utána következőket.");
            explanation.reserve(kWould.size() + name.size() + before.size() + after.size() + kAgain.size() + 40);
            explanation += kWould;
            explanation += quoted(name);
            explanation += kNow;
            explanation += shown(before);
            explanation += kComputed;
            explanation += shown(after);
            if (changed > 1)
                explanation += QStringLiteral(" (és még %1 mező)").arg(changed - 1);
            explanation += kAgain;
        }
        findings.append(BillFinding{record, name, Kind::Stale, explanation});
    }
    std::reverse(findings.begin(), findings.end());
    return findings;
}

std::optional<BillFinding> StaleCheck::refusal(int record, qsizetype firstRunLine) const
{
    const CsvTable &bills = m_bills;
    const int row = record - 1;
    const int closedField = bills.findField(F::Lezart);
    if (closedField >= 0 && F::isSet(bills.storedText(row, closedField)))
        return std::nullopt;
    const auto text = [&](const QString &name) {
        const int field = bills.findField(name);
        return field < 0 ? QString() : bills.storedText(row, field);
    };
    const LocaleForms &forms = bills.forms();
    const std::optional<QDateTime> start = readDate(text(F::KezdoDatum), forms);
    const std::optional<QDateTime> end = readDate(text(F::ZaroDatum), forms);
    if (start && end && *end < *start) {
        return BillFinding{record, F::ZaroDatum, Kind::Refused,
            QStringLiteral("A számla időszaka előbb ér véget, mint ahogy kezdődik: a „%1” (%2) korábbi, mint a „%3” "
                           "(%4). Javítsa a dátumokat.")
                .arg(F::ZaroDatum, quoted(text(F::ZaroDatum)), F::KezdoDatum, quoted(text(F::KezdoDatum)))};
    }
    // Without a discount table every bill is refused; the check says so once.
    if (!m_discountCopy->isOpen())
        return std::nullopt;
    const QString year = text(F::KedvezmenyEve);
    if (!year.isEmpty()) {
        const QString problem = discountYearProblem(year, *m_discountCopy);
        if (!problem.isEmpty())
            return BillFinding{record, F::KedvezmenyEve, Kind::Refused, problem};
    }
    // An unreadable or missing input of this bill, or one of the bill before
    // that this run reads, already says why.
    if (!scanInputs(BillTexts{bills}, std::max(record - 2, 0), record, inputsInOrder()).isEmpty())
        return std::nullopt;
    const QStringList &lines = m_runLog->lines();
    const QString said = firstRunLine < lines.size() ? withoutTimestamp(lines.last()) : QString();
    return BillFinding{record, bills.fieldNames().value(0), Kind::Refused,
        QStringLiteral("A program nem tudja kiszámolni ezt a számlát (%1). Nézze át a számla adatait.").arg(said)};
}

QList<BillFinding> mismatchFindings(const CsvTable &bills, int first, int last)
{
    QList<BillFinding> findings;
    const int supplierField = bills.findField(SupplierPayable);
    const int payableField = bills.findField(F::Fizetendo);
    if (supplierField < 0 || payableField < 0)
        return findings;
    const LocaleForms &forms = bills.forms();
    const auto [from, to] = rowRange(bills, first, last);
    for (int row = from; row < to; ++row) {
        if (!payableDiffers(bills.storedBytes(row, supplierField), bills.storedBytes(row, payableField), forms))
            continue;
        const QString supplier = bills.storedText(row, supplierField);
        const QString payable = bills.storedText(row, payableField);
        QString explanation;
        if (payable.isEmpty()) {
            explanation = QStringLiteral("A szolgáltató szerint %1 a fizetendő, de a számla még nincs kiszámolva: "
                                         "számolja ki.")
                              .arg(supplier);
        } else {
            double supplierValue = 0;
            double payableValue = 0;
            bool numbers = true;
            try {
                supplierValue = forms.toNumber(supplier);
                payableValue = forms.toNumber(payable);
            } catch (const AppError &) {
                numbers = false;
            }
            if (!numbers) {
                explanation = QStringLiteral("A szolgáltató szerint %1 a fizetendő, a számolt %2. Nézze át a számla "
                                             "adatait.")
                                  .arg(quoted(supplier), quoted(payable));
            } else if (!std::isfinite(supplierValue - payableValue)) {
                // Two figures at the ends of the range of numbers: their
                // difference is none, and writing it would fail.
                explanation = QStringLiteral("A szolgáltató szerint %1 a fizetendő, a számolt %2; a kettő különbsége a "
                                             "számolható tartományon kívül esik. Nézze át a számla adatait.")
                                  .arg(supplier, payable);
            } else {
                explanation = QStringLiteral("A szolgáltató szerint %1 a fizetendő, a számolt %2 (eltérés: %3). Nézze "
                                             "át a számla adatait, vagy kérdezze a szolgáltatót.")
                                  .arg(supplier, payable, forms.fromNumber(supplierValue - payableValue));
            }
        }
        findings << BillFinding{row + 1, bills.fieldNames().at(supplierField), Kind::Mismatch, explanation};
    }
    return findings;
}

bool payableDiffers(QByteArrayView supplier, QByteArrayView payable, const LocaleForms &forms)
{
    if (supplier.isEmpty() || payable.isEmpty())
        return !supplier.isEmpty();
    const std::optional<double> supplierValue = forms.number(supplier);
    return payableDiffers(supplier, supplierValue, payable, supplierValue ? forms.number(payable) : std::nullopt);
}

bool payableDiffers(QByteArrayView supplier, const std::optional<double> &supplierValue, QByteArrayView payable,
    const std::optional<double> &payableValue)
{
    if (supplier.isEmpty())
        return false;
    if (payable.isEmpty())
        return true;
    if (supplierValue && payableValue)
        return *supplierValue != *payableValue;
    return supplier != payable;
}

Checker::Checker(const CsvTable &bills, const CsvTable &discounts)
    : m_bills(bills)
    , m_discounts(discounts)
{
}

Checker::~Checker() = default;

StaleCheck &Checker::staleCheck()
{
    if (!m_staleCheck)
        m_staleCheck = std::make_unique<StaleCheck>(m_bills, m_discounts);
    return *m_staleCheck;
}

QList<BillFinding> Checker::findings(int first, int last)
{
    QList<BillFinding> findings;
    if (!m_bills.isOpen())
        return findings;
    for (const Check check : checks())
        findings += check(*this, first, last);
    std::stable_sort(findings.begin(), findings.end(),
        [](const BillFinding &a, const BillFinding &b) { return a.record < b.record; });
    return findings;
}

QList<BillFinding> check(const CsvTable &bills, const CsvTable &discounts)
{
    return Checker(bills, discounts).findings(1);
}

} // namespace BillCheck
