/*
 * Holds the one table that says which fields a bill has, in what order and in which role, and
 * answers every question about them from it. The name lookups go through find, and the lists of
 * standing fields, header names and fields to add are filtered from the rows on each call, so they
 * keep the table's order. The header line and new file content build on headerNames in turn.
 */
#include "data/BillFields.h"

#include "data/CsvFormat.h"

namespace BillFields {

// The list is built on the first call and shared from then on, so references to it and pointers to
// its rows stay valid.
const QList<BillField> &all()
{
    using R = BillField::Role;
    using A = BillField::Absence;
    // To add a field: one row here, where a new file's header has it. A
    // computed field an older file lacks is A::AddedOnOpen. The standing
    // data file's lines follow this order: a new standing field goes after
    // the last one.
    static const QList<BillField> fields = {
        {KezdoDatum, R::Input},
        {ZaroDatum, R::Input},
        {NapokSzama, R::Computed},
        {Statusz, R::Input},
        {AtalanyMennyiseg, R::StandingData},
        {KorrekciosTenyezo, R::StandingData},
        {KorrigaltMennyiseg, R::Computed},
        {Futoertek, R::StandingData},
        {Homennyiseg, R::Computed},
        {ArkategoriaINettoAra, R::StandingData},
        {ArkategoriaIINettoAra, R::StandingData},
        {Alapdij, R::StandingData},
        {KedvezmenyEve, R::StandingData},
        {EvesKedvezmeny, R::Computed},
        {EvesNapokSzama, R::Computed},
        {ArkategoriaI, R::Computed},
        {ArkategoriaIKorrigalt, R::Computed},
        {ArkategoriaII, R::Computed},
        {SztornoEsElszamolo, R::Computed},
        {Szamla, R::Computed},
        {Fizetendo, R::Computed},
        {Egyenleg, R::Computed},
        {OraallasDatum, R::Input},
        {Oraallas, R::Input},
        {UtolsoOraallas, R::Computed},
        {ValosFogyasztas, R::Computed},
        {ValosKedvezmenyesFogyasztas, R::Computed},
        {ElszamoloUtaniSzamla, R::Computed},
        {KedvezmenyMaradekValos, R::Computed},
        // A new file's header spells it with a small k; lookup folds a-z, so both match.
        {KedvezmenyMaradekMvm, R::Computed, A::Never, QStringLiteral("kedvezmény maradék MVM szerint")},
        {HianyzoKedvezmeny, R::Computed},
        {KedvezmenyNyito, R::Flag},
        {KedvezmenyZaro, R::Flag},
        {Lezart, R::Flag},
        {Befizetett, R::Flag},
        {Megjegyzes, R::Input},
        {AtalanyKorrekciosTenyezo, R::StandingData},
        {AtalanyFutoertek, R::StandingData},
        {KovetkezohozTartozo, R::Flag},
        {SzolgaltatoSzerintFizetendo, R::Input, A::UserExtra},
    };
    return fields;
}

const BillField *find(const QString &name)
{
    // Only a-z folds: "LEZáRT" finds "Lezárt", but "LEZÁRT" does not.
    for (const BillField &field : all()) {
        if (Csv::sameFieldName(field.name, name))
            return &field;
    }
    return nullptr;
}

bool isProtected(const QString &name)
{
    // An unknown name gives false, so a column the household added stays open to typing.
    const BillField *field = find(name);
    return field && (field->role == BillField::Role::Computed || field->role == BillField::Role::Flag);
}

bool isComputed(const QString &name)
{
    const BillField *field = find(name);
    return field && field->role == BillField::Role::Computed;
}

QStringList addedOnOpen(const QList<BillField> &fields)
{
    QStringList names;
    for (const BillField &field : fields) {
        // No row of all() is AddedOnOpen now, so the default argument yields an empty list; other
        // rows can be passed in.
        if (field.absence == BillField::Absence::AddedOnOpen)
            names << field.name;
    }
    return names;
}

const QStringList &resultFields()
{
    static const QStringList fields{Fizetendo, ArkategoriaIKorrigalt, ArkategoriaII};
    return fields;
}

QStringList standing()
{
    QStringList names;
    for (const BillField &field : all()) {
        if (field.role == BillField::Role::StandingData)
            names << field.name;
    }
    return names;
}

QStringList headerNames()
{
    QStringList names;
    for (const BillField &field : all()) {
        // Of the 40 rows, the one UserExtra row is left out, which gives 39 names.
        if (field.absence != BillField::Absence::UserExtra)
            names << (field.headerSpelling.isEmpty() ? field.name : field.headerSpelling);
    }
    return names;
}

QByteArray headerLine()
{
    // The names are joined without quoting, which holds only while none contains a comma, a double
    // quote or a line break; such a name would split or garble the header.
    return headerNames().join(u',').toUtf8();
}

QByteArray newFileContent()
{
    return headerLine() + "\r\n";
}

} // namespace BillFields
