#include "data/BillFields.h"

namespace BillFields {

QStringList headerNames()
{
    return {
        KezdoDatum,
        ZaroDatum,
        NapokSzama,
        Statusz,
        AtalanyMennyiseg,
        KorrekciosTenyezo,
        KorrigaltMennyiseg,
        Futoertek,
        Homennyiseg,
        ArkategoriaINettoAra,
        ArkategoriaIINettoAra,
        Alapdij,
        KedvezmenyEve,
        EvesKedvezmeny,
        EvesNapokSzama,
        ArkategoriaI,
        ArkategoriaIKorrigalt,
        ArkategoriaII,
        SztornoEsElszamolo,
        Szamla,
        Fizetendo,
        Egyenleg,
        OraallasDatum,
        Oraallas,
        UtolsoOraallas,
        ValosFogyasztas,
        ValosKedvezmenyesFogyasztas,
        ElszamoloUtaniSzamla,
        KedvezmenyMaradekValos,
        QStringLiteral("kedvezmény maradék MVM szerint"),
        HianyzoKedvezmeny,
        KedvezmenyNyito,
        KedvezmenyZaro,
        Lezart,
        Befizetett,
        Megjegyzes,
        AtalanyKorrekciosTenyezo,
        AtalanyFutoertek,
        KovetkezohozTartozo,
    };
}

QByteArray headerLine()
{
    return headerNames().join(u',').toUtf8();
}

QByteArray newFileContent()
{
    return headerLine() + "\r\n";
}

} // namespace BillFields
