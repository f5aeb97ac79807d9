#include "calc/CalculationInputs.h"

#include "data/CsvFormat.h"

namespace CalculationInputs {

const QList<const CalculationInput *> &all()
{
    static const QList<const CalculationInput *> inputs = [] {
        QList<const CalculationInput *> inputs;
        for (const CalculationInput &input : kAll)
            inputs << &input;
        return inputs;
    }();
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
