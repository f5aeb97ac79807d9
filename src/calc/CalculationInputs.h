#pragma once

#include "data/BillFields.h"

#include <QList>
#include <QString>

// What a calculation run reads of the bill file: the fields the user types
// in, the figures taken over from the bill before and the first bill's
// opening figures. Fields that one step writes and a later one reads are the
// run's own and not listed; neither is the discount table.
struct CalculationInput {
    enum class Kind {
        Text, // compared as it stands, so every text reads
        Number,
        Whole, // a signed 32-bit whole number
        Date,
        Flag, // set by "1" only, so every text reads
    };
    enum class Source {
        ThisBill, // the bill being computed
        BillBefore, // the bill before it, for the second bill on
        FirstBill, // the first bill's own, standing in for a bill before
    };
    enum class Need {
        Needed, // an empty text stops or fails the run
        MayBeEmpty, // an empty figure reads as 0; a step that means more by it tests for it first
    };

    const QString &field;
    Kind kind;
    Source source;
    Need need;
    // A settlement bill reads no price and no base fee at all.
    bool skippedOnSettlement = false;

    bool isNeeded() const { return need == Need::Needed; }
    // Whether a text has to convert to be read, so that one that does not fails the run.
    bool converts() const { return kind == Kind::Number || kind == Kind::Whole || kind == Kind::Date; }
};

namespace CalculationInputs {

using Kind = CalculationInput::Kind;
using Source = CalculationInput::Source;
using Need = CalculationInput::Need;
namespace F = BillFields;

// Every field a run reads: this bill's in the order a run first reads them,
// then the bill before's and the first bill's. To add an input: one row here.
inline constexpr CalculationInput kAll[] = {
    {F::Lezart, Kind::Flag, Source::ThisBill, Need::MayBeEmpty},
    {F::Alapdij, Kind::Number, Source::ThisBill, Need::MayBeEmpty, true},
    {F::KezdoDatum, Kind::Date, Source::ThisBill, Need::Needed},
    {F::ZaroDatum, Kind::Date, Source::ThisBill, Need::Needed},
    {F::AtalanyMennyiseg, Kind::Number, Source::ThisBill, Need::Needed},
    {F::AtalanyKorrekciosTenyezo, Kind::Number, Source::ThisBill, Need::Needed},
    {F::AtalanyFutoertek, Kind::Number, Source::ThisBill, Need::Needed},
    // Looked up in the discount table and compared with the year before as text.
    {F::KedvezmenyEve, Kind::Text, Source::ThisBill, Need::Needed},
    {F::Statusz, Kind::Text, Source::ThisBill, Need::MayBeEmpty},
    // Copied into "Utolsó óraállás" and read as a number there; empty keeps the reading before.
    {F::Oraallas, Kind::Number, Source::ThisBill, Need::MayBeEmpty},
    {F::KorrekciosTenyezo, Kind::Number, Source::ThisBill, Need::Needed},
    {F::Futoertek, Kind::Number, Source::ThisBill, Need::Needed},
    {F::KedvezmenyNyito, Kind::Flag, Source::ThisBill, Need::MayBeEmpty},
    {F::ArkategoriaINettoAra, Kind::Number, Source::ThisBill, Need::Needed, true},
    {F::ArkategoriaIINettoAra, Kind::Number, Source::ThisBill, Need::Needed, true},

    {F::Egyenleg, Kind::Number, Source::BillBefore, Need::MayBeEmpty},
    {F::UtolsoOraallas, Kind::Number, Source::BillBefore, Need::MayBeEmpty},
    {F::KedvezmenyEve, Kind::Whole, Source::BillBefore, Need::MayBeEmpty},
    {F::ElszamoloUtaniSzamla, Kind::Whole, Source::BillBefore, Need::MayBeEmpty},
    {F::KedvezmenyMaradekValos, Kind::Number, Source::BillBefore, Need::MayBeEmpty},
    {F::KedvezmenyMaradekMvm, Kind::Number, Source::BillBefore, Need::MayBeEmpty},

    // The opening reading and remaining discounts, entered by hand on the first bill.
    {F::UtolsoOraallas, Kind::Number, Source::FirstBill, Need::Needed},
    {F::KedvezmenyMaradekValos, Kind::Number, Source::FirstBill, Need::Needed},
    {F::KedvezmenyMaradekMvm, Kind::Number, Source::FirstBill, Need::Needed},
};

// The row of field (one of the BillFields constants) read from source,
// found when the code is compiled: naming a field the table does not list
// for that source fails the build, so a step cannot read past the table.
consteval const CalculationInput &input(const QString &field, Source source)
{
    for (const CalculationInput &row : kAll) {
        if (&row.field == &field && row.source == source)
            return row;
    }
    throw "the calculation's inputs do not list this field for this source";
}
consteval const CalculationInput &thisBill(const QString &field)
{
    return input(field, Source::ThisBill);
}
consteval const CalculationInput &billBefore(const QString &field)
{
    return input(field, Source::BillBefore);
}
consteval const CalculationInput &firstBill(const QString &field)
{
    return input(field, Source::FirstBill);
}

// Every input above, in that order.
const QList<const CalculationInput *> &all();
// The input a run reads as field from source (names compare as the bill
// file's header does), or nullptr when it reads none.
const CalculationInput *find(const QString &field, CalculationInput::Source source);

} // namespace CalculationInputs
