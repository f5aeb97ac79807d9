#include "editing/FlagToggle.h"

#include "data/BillFields.h"
#include "data/LocaleForms.h"
#include "editing/BillWorkspace.h"

QString FlagToggle::fieldOf(Flag flag)
{
    switch (flag) {
    case Flag::Opening:
        return BillFields::KedvezmenyNyito;
    case Flag::Closing:
        return BillFields::KedvezmenyZaro;
    case Flag::Closed:
        return BillFields::Lezart;
    case Flag::Paid:
        return BillFields::Befizetett;
    case Flag::BelongsToNext:
        return BillFields::KovetkezohozTartozo;
    }
    return {};
}

double FlagToggle::toggledValue(const QString &text, const LocaleForms &forms)
{
    if (text.isEmpty())
        return 1;
    return forms.toNumber(text) == 0 ? 1 : 0;
}

QString FlagToggle::message(const QString &flagText)
{
    return BillFields::isSet(flagText) ? QStringLiteral("Sikeres BEkapcsolás") : QStringLiteral("Sikeres KIkapcsolás");
}

namespace {

// Lowers closedtoggle however the toggle ends, so a failed close never
// leaves the guard open for later stores.
class RaisedClosedToggle {
public:
    explicit RaisedClosedToggle(bool &toggle)
        : m_toggle(toggle)
    {
        m_toggle = true;
    }
    ~RaisedClosedToggle() { m_toggle = false; }
    RaisedClosedToggle(const RaisedClosedToggle &) = delete;
    RaisedClosedToggle &operator=(const RaisedClosedToggle &) = delete;

private:
    bool &m_toggle;
};

} // namespace

void FlagToggle::run(BillWorkspace &workspace, Flag flag)
{
    CsvTable &bills = workspace.CsvData1();
    const QString field = fieldOf(flag);
    const int n = bills.recordNumber();
    bills.edit();
    CsvField value = bills.fieldByName(field);
    value.setNumber(toggledValue(value.text(), bills.forms()));

    auto storeAndReturn = [&] {
        bills.post();
        bills.commitPendingUpdates();
        // A bill that was still being inserted has no number until it is
        // stored; its place is known once the store has run.
        workspace.moveToKnownBill(n >= 1 ? n : bills.lastStoredRecord());
    };
    if (flag == Flag::Closed) {
        RaisedClosedToggle raised(workspace.closedtoggle);
        storeAndReturn();
        return;
    }
    storeAndReturn();
    workspace.prompts().showMessage(message(bills.fieldByName(field).text()));
}
