#include "calc/CalculationInputs.h"

#include "data/CsvFormat.h"

namespace CalculationInputs {

const QList<const CalculationInput *> &all()
{
    static const QList<const CalculationInput *> inputs = {&Lezart, &Alapdij, &KezdoDatum, &ZaroDatum,
        &AtalanyMennyiseg, &AtalanyKorrekciosTenyezo, &AtalanyFutoertek, &KedvezmenyEve, &Statusz, &Oraallas,
        &KorrekciosTenyezo, &Futoertek, &KedvezmenyNyito, &ArkategoriaINettoAra, &ArkategoriaIINettoAra, &PrevEgyenleg,
        &PrevUtolsoOraallas, &PrevKedvezmenyEve, &PrevElszamoloUtaniSzamla, &PrevKedvezmenyMaradekValos,
        &PrevKedvezmenyMaradekMvm, &FirstUtolsoOraallas, &FirstKedvezmenyMaradekValos, &FirstKedvezmenyMaradekMvm};
    return inputs;
}

const CalculationInput *find(const QString &field, CalculationInput::Source source)
{
    for (const CalculationInput *input : all()) {
        if (input->source == source && Csv::sameFieldName(input->field, field))
            return input;
    }
    return nullptr;
}

} // namespace CalculationInputs
