#include "ui/BillGridColumns.h"

#include "calc/BillCheck.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"

namespace BillGridColumns {

const QList<GridColumn> &all()
{
    using C = GridColumn::Cell;
    namespace F = BillFields;
    static const QList<GridColumn> columns = {
        {F::KezdoDatum, F::KezdoDatum, 85, C::Editable},
        {F::ZaroDatum, F::ZaroDatum, 77, C::Editable},
        {F::Statusz, F::Statusz, 52, C::Editable, false, true},
        {F::AtalanyMennyiseg, F::AtalanyMennyiseg, 116, C::Editable},
        {F::AtalanyKorrekciosTenyezo, F::AtalanyKorrekciosTenyezo, 156, C::Editable},
        {F::AtalanyFutoertek, F::AtalanyFutoertek, 106, C::Editable},
        {F::ArkategoriaINettoAra, F::ArkategoriaINettoAra, 130, C::Editable},
        {F::ArkategoriaIINettoAra, F::ArkategoriaIINettoAra, 133, C::Editable},
        {F::Alapdij, F::Alapdij, 52, C::Editable},
        {QStringLiteral("Korrekciós tényező elszámolás"), F::KorrekciosTenyezo, 174, C::Editable},
        {QStringLiteral("Fűtőérték elszámolás"), F::Futoertek, 125, C::Editable},
        {F::KedvezmenyEve, F::KedvezmenyEve, 103, C::Editable},
        {F::OraallasDatum, F::OraallasDatum, 95, C::Editable},
        {F::Oraallas, F::Oraallas, 57, C::Editable},
        {F::SztornoEsElszamolo, F::SztornoEsElszamolo, 125, C::Protected},
        {F::Szamla, F::Szamla, 52, C::Protected},
        {F::Fizetendo, F::Fizetendo, 66, C::Protected, false, false, true},
        {F::Egyenleg, F::Egyenleg, 63, C::Protected},
        {F::NapokSzama, F::NapokSzama, 86, C::Protected},
        {F::KorrigaltMennyiseg, F::KorrigaltMennyiseg, 121, C::Protected},
        {F::Homennyiseg, F::Homennyiseg, 89, C::Protected},
        {F::EvesKedvezmeny, F::EvesKedvezmeny, 107, C::Protected},
        {F::EvesNapokSzama, F::EvesNapokSzama, 110, C::Protected},
        {F::ArkategoriaI, F::ArkategoriaI, 80, C::Protected},
        {F::ArkategoriaIKorrigalt, F::ArkategoriaIKorrigalt, 127, C::Protected},
        {F::ArkategoriaII, F::ArkategoriaII, 83, C::Protected},
        {F::UtolsoOraallas, F::UtolsoOraallas, 92, C::Protected},
        {F::ValosFogyasztas, F::ValosFogyasztas, 101, C::Protected},
        {F::ValosKedvezmenyesFogyasztas, F::ValosKedvezmenyesFogyasztas, 181, C::Protected},
        {F::ElszamoloUtaniSzamla, F::ElszamoloUtaniSzamla, 137, C::Protected},
        {F::KedvezmenyMaradekValos, F::KedvezmenyMaradekValos, 161, C::Protected},
        {F::KedvezmenyMaradekMvm, F::KedvezmenyMaradekMvm, 200, C::Protected},
        {F::HianyzoKedvezmeny, F::HianyzoKedvezmeny, 127, C::Protected},
        {F::KedvezmenyNyito, F::KedvezmenyNyito, 112, C::Protected, true},
        {F::KedvezmenyZaro, F::KedvezmenyZaro, 107, C::Protected, true},
        {F::Lezart, F::Lezart, 46, C::Protected, true},
        {F::Befizetett, F::Befizetett, 64, C::Protected, true},
        {F::KovetkezohozTartozo, F::KovetkezohozTartozo, 128, C::Protected, true},
        {F::Megjegyzes, F::Megjegyzes, 77, C::Editable},
    };
    return columns;
}

const QList<GridColumn> &shown()
{
    static const QList<GridColumn> columns = [] {
        QList<GridColumn> columns = all();
        GridColumn supplier{BillCheck::SupplierPayable, BillCheck::SupplierPayable, 170, GridColumn::Cell::Editable};
        supplier.whenPresent = true;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (columns.at(c).field == BillFields::Fizetendo) {
                columns.insert(c + 1, supplier);
                break;
            }
        }
        return columns;
    }();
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
    clear();
    if (m_hasFixed) {
        for (const GridColumn &column : m_fixed) {
            const int field = table.findField(column.field);
            if (field < 0 && column.whenPresent)
                continue;
            m_columns.append(column);
            m_fields.append(field);
        }
        m_closedField = table.findField(BillFields::Lezart);
        return;
    }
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
