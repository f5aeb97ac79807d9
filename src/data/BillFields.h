#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One field of the bill file.
struct BillField {
    enum class Role {
        Input, // typed in from the supplier's bill
        StandingData, // typed in, and taken over by the next new bill
        Computed, // written by the calculation
        Flag, // "1" or empty, set through the popup menu
    };
    // How a file may be without the field.
    enum class Absence {
        Never, // the calculation refuses a file without it
        AddedOnOpen, // an older file gains it, empty in every row, when opened;
                     // it is written with the next save
        UserExtra, // a column the household adds; a new file has none
    };

    QString name;
    Role role;
    Absence absence = Absence::Never;
    // How a new file's header spells the name, when not as above.
    QString headerSpelling = {};
};

// The text fields of a bill, by the names the code calls them.
namespace BillFields {

inline const QString KezdoDatum = QStringLiteral("Kezdő dátum");
inline const QString ZaroDatum = QStringLiteral("Záró dátum");
inline const QString NapokSzama = QStringLiteral("Napok száma");
inline const QString Statusz = QStringLiteral("Státusz");
inline const QString AtalanyMennyiseg = QStringLiteral("Átalány mennyiség");
inline const QString KorrekciosTenyezo = QStringLiteral("Korrekciós tényező");
inline const QString KorrigaltMennyiseg = QStringLiteral("Korrigált mennyiség");
inline const QString Futoertek = QStringLiteral("Fűtőérték");
inline const QString Homennyiseg = QStringLiteral("Hőmennyiség");
inline const QString ArkategoriaINettoAra = QStringLiteral("I.árkategória nettó ára");
inline const QString ArkategoriaIINettoAra = QStringLiteral("II.árkategória nettó ára");
inline const QString Alapdij = QStringLiteral("Alapdíj");
inline const QString KedvezmenyEve = QStringLiteral("Kedvezmény éve");
inline const QString EvesKedvezmeny = QStringLiteral("Éves kedvezmény");
inline const QString EvesNapokSzama = QStringLiteral("Éves napok száma");
inline const QString ArkategoriaI = QStringLiteral("I.árkategória");
inline const QString ArkategoriaIKorrigalt = QStringLiteral("I.árkategória korrigált");
inline const QString ArkategoriaII = QStringLiteral("II.árkategória");
inline const QString SztornoEsElszamolo = QStringLiteral("Sztornó és elszámoló");
inline const QString Szamla = QStringLiteral("Számla");
inline const QString Fizetendo = QStringLiteral("Fizetendő");
inline const QString Egyenleg = QStringLiteral("Egyenleg");
inline const QString OraallasDatum = QStringLiteral("Óraállás dátum");
inline const QString Oraallas = QStringLiteral("Óraállás");
inline const QString UtolsoOraallas = QStringLiteral("Utolsó óraállás");
inline const QString ValosFogyasztas = QStringLiteral("Valós fogyasztás");
inline const QString ValosKedvezmenyesFogyasztas = QStringLiteral("Valós kedvezményes fogyasztás");
inline const QString ElszamoloUtaniSzamla = QStringLiteral("Elszámoló utáni számla");
inline const QString KedvezmenyMaradekValos = QStringLiteral("Kedvezmény maradék valós");
// A new file's header spells it with a small k; lookup folds a-z, so both match.
inline const QString KedvezmenyMaradekMvm = QStringLiteral("Kedvezmény maradék MVM szerint");
inline const QString HianyzoKedvezmeny = QStringLiteral("Hiányzó kedvezmény");
inline const QString KedvezmenyNyito = QStringLiteral("Kedvezmény nyitó");
inline const QString KedvezmenyZaro = QStringLiteral("Kedvezmény záró");
inline const QString Lezart = QStringLiteral("Lezárt");
inline const QString Befizetett = QStringLiteral("Befizetett");
inline const QString Megjegyzes = QStringLiteral("Megjegyzés");
inline const QString AtalanyKorrekciosTenyezo = QStringLiteral("Átalány korrekciós tényező");
inline const QString AtalanyFutoertek = QStringLiteral("Átalány fűtőérték");
inline const QString KovetkezohozTartozo = QStringLiteral("Következőhöz tartozó");
// The column a household may add for what the supplier's bill asks.
inline const QString SzolgaltatoSzerintFizetendo = QStringLiteral("Szolgáltató szerint fizetendő");

// The only two "Státusz" texts the program tells apart, compared whole and
// case-sensitively; every other status is an ordinary bill.
inline const QString Settlement = QStringLiteral("Elszámoló");
inline const QString Storno = QStringLiteral("Sztornó");

// A flag field ("Lezárt", "Befizetett", ...) is set only by the exact text
// "1": "1,0" or " 1" leave it clear.
inline bool isSet(const QString &flagText)
{
    return flagText == u"1";
}

// The fields a bill file has, in the order of a new file's header, each with
// what it is for and how a file may be without it.
const QList<BillField> &all();
// The row of a field, names compared as the header does; nullptr for a
// field the program does not know.
const BillField *find(const QString &name);
// Whether the program fills the field, so the grid does not take typing
// into it: computed figures and flags.
bool isProtected(const QString &name);
bool isComputed(const QString &name);
// The fields of the given rows that an older file gains when it is opened.
QStringList addedOnOpen(const QList<BillField> &fields = all());
// The figures every calculation writes: a bill with all of them empty is
// not computed yet. The first bill's opening figures cannot tell, as they
// are typed in before the bill is ever computed.
const QStringList &resultFields();
// The fields a new bill takes over from the bill stored last, in order.
QStringList standing();

// The names as a new bill file's header line carries them.
QStringList headerNames();
// The header line of a new bill file, without its line end (738 bytes).
QByteArray headerLine();
// The whole content of a new bill file: the header line and CR LF.
QByteArray newFileContent();

} // namespace BillFields

// Columns of the discount file that the program reads.
namespace DiscountFields {
inline const QString KedvezmenyEve = QStringLiteral("Kedvezmény éve");
inline const QString KezdoDatum = QStringLiteral("Kezdő dátum");
inline const QString ZaroDatum = QStringLiteral("Záró dátum");
inline const QString Mennyiseg = QStringLiteral("Mennyiség");
} // namespace DiscountFields
