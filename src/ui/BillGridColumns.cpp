/*
 * Builds the bill grid's column lists and matches a column list to the fields of an open table.
 * placed() sets order and widths by hand, column() adds the behaviour from the field's BillFields
 * row, and all() and shown() each keep a list made from it. ResolvedColumns::resolve() then stores
 * a field index for each column it keeps, so it has to run again when the table's fields change.
 */
#include "ui/BillGridColumns.h"

#include "data/BillFields.h"
#include "data/CsvFormat.h"
#include "data/CsvTable.h"

#include <algorithm>

namespace {

// The values are bits that column() tests with &, so a new look needs the next free power of two.
enum Look { Plain = 0, PickList = 1, RedBold = 2 };

// Whether a cell takes typing, whether it is a check box and whether the
// column is there only when a file has it all come from the field's row.
GridColumn column(const QString &field, int width, int look = Plain, const QString &title = {})
{
    // Null for a name the field table lacks; such a column gets no check box and counts as not
    // optional.
    const BillField *row = BillFields::find(field);
    GridColumn column{title.isEmpty() ? field : title, field, width};
    column.cell = BillFields::isProtected(field) ? GridColumn::Cell::Protected : GridColumn::Cell::Editable;
    column.checkBox = row && row->role == BillField::Role::Flag;
    column.pickList = look & PickList;
    column.redBold = look & RedBold;
    column.whenPresent = row && row->absence == BillField::Absence::UserExtra;
    return column;
}

// Every field of the bill file as the grid places it. A field of the table
// that is not placed here comes before "Megjegyzés", which stays last.
QList<GridColumn> placed()
{
    namespace F = BillFields;
    QList<GridColumn> columns = {
        column(F::KezdoDatum, 85),
        column(F::ZaroDatum, 77),
        column(F::Statusz, 52, PickList),
        column(F::AtalanyMennyiseg, 116),
        column(F::AtalanyKorrekciosTenyezo, 156),
        column(F::AtalanyFutoertek, 106),
        column(F::ArkategoriaINettoAra, 130),
        column(F::ArkategoriaIINettoAra, 133),
        column(F::Alapdij, 52),
        column(F::KorrekciosTenyezo, 174, Plain, QStringLiteral("Korrekciós tényező elszámolás")),
        column(F::Futoertek, 125, Plain, QStringLiteral("Fűtőérték elszámolás")),
        column(F::KedvezmenyEve, 103),
        column(F::OraallasDatum, 95),
        column(F::Oraallas, 57),
        column(F::SztornoEsElszamolo, 125),
        column(F::Szamla, 52),
        column(F::Fizetendo, 66, RedBold),
        // Beside "Fizetendő", where the two can be compared.
        column(F::SzolgaltatoSzerintFizetendo, 170),
        column(F::Egyenleg, 63),
        column(F::NapokSzama, 86),
        column(F::KorrigaltMennyiseg, 121),
        column(F::Homennyiseg, 89),
        column(F::EvesKedvezmeny, 107),
        column(F::EvesNapokSzama, 110),
        column(F::ArkategoriaI, 80),
        column(F::ArkategoriaIKorrigalt, 127),
        column(F::ArkategoriaII, 83),
        column(F::UtolsoOraallas, 92),
        column(F::ValosFogyasztas, 101),
        column(F::ValosKedvezmenyesFogyasztas, 181),
        column(F::ElszamoloUtaniSzamla, 137),
        column(F::KedvezmenyMaradekValos, 161),
        column(F::KedvezmenyMaradekMvm, 200),
        column(F::HianyzoKedvezmeny, 127),
        column(F::KedvezmenyNyito, 112),
        column(F::KedvezmenyZaro, 107),
        column(F::Lezart, 46),
        column(F::Befizetett, 64),
        column(F::KovetkezohozTartozo, 128),
        column(F::Megjegyzes, 77),
    };
    // A field added to BillFields alone thus still reaches the grid, 64 wide and with a plain
    // look.
    for (const BillField &field : BillFields::all()) {
        const bool isPlaced = std::any_of(columns.cbegin(), columns.cend(),
            [&](const GridColumn &c) { return Csv::sameFieldName(c.field, field.name); });
        // Inserting at size() - 1 puts the new column just before the last one, so several
        // unplaced fields keep the order of the field table.
        if (!isPlaced)
            columns.insert(columns.size() - 1, column(field.name, 64));
    }
    return columns;
}

} // namespace

namespace BillGridColumns {

const QList<GridColumn> &all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<GridColumn> columns = [] {
        QList<GridColumn> columns = placed();
        columns.removeIf([](const GridColumn &c) { return c.whenPresent; });
        return columns;
    }();
    return columns;
}

const QList<GridColumn> &shown()
{
    static const QList<GridColumn> columns = placed();
    return columns;
}

const QStringList &statusEntries()
{
    static const QStringList entries
        = {BillFields::Storno, QStringLiteral("Pótlás"), BillFields::Settlement, QStringLiteral("Óracsere")};
    return entries;
}

} // namespace BillGridColumns

void ResolvedColumns::resolve(const CsvTable &table)
{
    // Starts from nothing, so a second table's columns are not appended to the first's, and a
    // table without the closed field does not inherit the old index.
    clear();
    if (m_hasFixed) {
        for (const GridColumn &column : m_fixed) {
            const int field = table.findField(column.field);
            // Only optional columns are dropped; another missing field keeps its column with index
            // -1, which callers must check before using it. After a dropped column the later ones
            // move up, so a position here may differ from that in m_fixed.
            if (field < 0 && column.whenPresent)
                continue;
            // Both lists grow together: at(i) and field(i) must describe the same column.
            m_columns.append(column);
            m_fields.append(field);
        }
        m_closedField = table.findField(BillFields::Lezart);
        return;
    }
    // Here column and field numbers are equal, and m_closedField stays -1 from clear().
    for (int i = 0; i < table.fieldCount(); ++i) {
        const QString &name = table.fieldNames().at(i);
        m_columns.append(GridColumn{name, name, 64, GridColumn::Cell::Editable});
        m_fields.append(i);
    }
}

void ResolvedColumns::clear()
{
    m_columns.clear();
    m_fields.clear();
    m_closedField = -1;
}
