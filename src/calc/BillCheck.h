#pragma once

#include "data/BillFields.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class CsvTable;
class ErrorLog;
class LocaleForms;

// What a check of the bill file found on one bill: a field the calculation
// cannot read or does without, a bill whose computed figures are out of date,
// or a payable amount the supplier's bill disagrees with.
struct BillFinding {
    enum class Kind {
        Unreadable, // olvashatatlan
        Missing, // hianyzik
        Stale, // elavult
        Mismatch, // elteres
        Refused, // hibas: the calculation refuses the bill
    };
    // How the grid shows a finding: an error as a red frame on the cell, a
    // warning as a frame of its own, information as the bill's "!".
    enum class Weight { Error, Warning, Information };

    int record = 0; // 1-based, in table order
    QString field; // as the bill file's header spells it
    Kind kind = Kind::Unreadable;
    QString explanation; // Hungarian: what is wrong and what to do

    bool operator==(const BillFinding &) const = default;
};

namespace BillCheck {

// The column a household may add for what the supplier's bill asks.
inline const QString &SupplierPayable = BillFields::SzolgaltatoSzerintFizetendo;

// A kind of finding as registered: its name as `check` prints it and its weight.
struct FindingKind {
    BillFinding::Kind kind;
    QString name;
    BillFinding::Weight weight;
};
const QList<FindingKind> &kinds();
// The kind's name as it is printed: "olvashatatlan", "hianyzik", "elavult",
// "elteres", "hibas".
QString kindName(BillFinding::Kind kind);
BillFinding::Weight weight(BillFinding::Kind kind);

// The texts the calculation would read that do not convert, and the empty
// ones it cannot do without, by bill in table order, one finding a field. A
// text that the next bill's run reads is reported on the bill that holds it.
// Records first to last only (last 0: to the last bill).
// Dates a run does not read ("Óraállás dátum") are checked as well, and may
// be empty.
QList<BillFinding> inputFindings(const CsvTable &bills, int first = 1, int last = 0);

// The same for one field of the bill being edited or inserted, from its
// typed values, as if it were stored where a view shows it (its record is
// its view row + 1): a date typed year first reads, since the store writes
// it in the file's form. None outside an edit or insert.
QList<BillFinding> typedInputFindings(const CsvTable &bills, int field);

// The bills from the second on that a run would change now, computed on a
// copy of both tables from the bill before as stored: one finding a bill,
// naming the first computed field that would change. A bill the run refuses
// (a stop or an error, the first bill included) is reported as Refused with
// the reason, unless an input finding of the bill or of the bill before
// already explains it; a closed bill is never computed and not reported.
// Only bills first to last are looked at (last 0: to the last bill), so that
// after a store a view can look again at just the stored bill and the one
// after it.
QList<BillFinding> staleFindings(const CsvTable &bills, const CsvTable &discounts, int first = 1, int last = 0);

// The same, a stretch of bills at a time on one copy of both tables, for a
// check of a large file in slices: each stretch must lie before every
// stretch asked for earlier, because the copy keeps what was computed on it,
// and the tables must not change in between.
class StaleCheck {
public:
    StaleCheck(const CsvTable &bills, const CsvTable &discounts);
    ~StaleCheck();
    StaleCheck(const StaleCheck &) = delete;
    StaleCheck &operator=(const StaleCheck &) = delete;

    QList<BillFinding> findings(int first, int last);

private:
    std::optional<BillFinding> refusal(int record, qsizetype firstRunLine) const;

    const CsvTable &m_bills;
    std::unique_ptr<CsvTable> m_copy;
    std::unique_ptr<CsvTable> m_discountCopy;
    std::unique_ptr<ErrorLog> m_runLog;
    QList<bool> m_computedField;
    int m_lowestDone = 0;
};

// The bills whose "Szolgáltató szerint fizetendő" has a value that differs
// from "Fizetendő"; none when the file has no such column. Records first to
// last only (last 0: to the last bill).
QList<BillFinding> mismatchFindings(const CsvTable &bills, int first = 1, int last = 0);
// Whether the supplier's figure and the payable amount (UTF-8 texts) differ
// as mismatchFindings finds them: a figure beside an empty amount, two
// numbers of different value, or two texts that differ where either is no
// number. An empty figure never differs.
bool payableDiffers(QByteArrayView supplier, QByteArrayView payable, const LocaleForms &forms);
// The same, with each text's number as the forms read it, or nullopt.
bool payableDiffers(QByteArrayView supplier, const std::optional<double> &supplierValue, QByteArrayView payable,
    const std::optional<double> &payableValue);

// Every registered check over a stretch of bills: what `kalvinor-cli check`
// prints and what the grid marks. By record number; within a bill, in the
// order the checks are registered (inputs, staleness, the supplier's
// figure). Stretches come as StaleCheck takes them: each before every one
// asked for earlier, the tables unchanged in between.
class Checker {
public:
    Checker(const CsvTable &bills, const CsvTable &discounts);
    ~Checker();
    Checker(const Checker &) = delete;
    Checker &operator=(const Checker &) = delete;

    // Records first to last (last 0: to the last bill).
    QList<BillFinding> findings(int first, int last = 0);

    const CsvTable &bills() const { return m_bills; }
    StaleCheck &staleCheck();

private:
    const CsvTable &m_bills;
    const CsvTable &m_discounts;
    std::unique_ptr<StaleCheck> m_staleCheck;
};

// Whether a bill (1-based) is not computed yet: its BillFields::resultFields
// are all empty.
bool notComputed(const CsvTable &bills, int record);

// Where a run must start for the bill at record to build on figures that
// are there and up to date: the first of the unbroken stretch of bills right
// before it that are not computed yet or whose figures a run would change,
// or record itself when the bill before it is computed and up to date. A
// closed bill ends the stretch, as no run computes it.
int firstToCompute(const CsvTable &bills, const CsvTable &discounts, int record);

// The whole file checked at once. Neither table is changed or moved.
QList<BillFinding> check(const CsvTable &bills, const CsvTable &discounts);

} // namespace BillCheck
