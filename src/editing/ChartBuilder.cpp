#include "editing/ChartBuilder.h"

#include "data/BillFields.h"
#include "data/CsvTable.h"

ChartBuilder::ChartBuilder(QList<ChartPoint> &bars, QList<ChartPoint> &payable)
    : m_bars(bars)
    , m_payable(payable)
{
    m_bars.clear();
    m_payable.clear();
}

CsvField ChartBuilder::field(CsvTable &bills, Field which)
{
    // Looked up by name at the first use only: a walk reads the same few
    // fields of every bill, and a name is compared with each field's.
    static const QString names[kFieldCount] = {BillFields::Statusz, BillFields::KovetkezohozTartozo,
        BillFields::KezdoDatum, BillFields::Fizetendo, BillFields::ArkategoriaIKorrigalt, BillFields::ArkategoriaII};
    int &index = m_fieldIndex[which];
    if (index < 0)
        index = bills.fieldByName(names[which]).index();
    return CsvField(&bills, index);
}

void ChartBuilder::addBill(CsvTable &bills)
{
    const QString status = field(bills, Statusz).text();
    if (status == BillFields::Settlement || status == BillFields::Storno)
        return;
    // A bill typed in but not computed yet (its BillFields::resultFields,
    // the figures drawn here, all empty) has nothing to draw:
    // it is passed over as a settlement bill is, not reported, since every
    // store rebuilds the chart. A computed bill has them all, so one that
    // is empty or unreadable is still an error.
    if (field(bills, Fizetendo).text().isEmpty() && field(bills, ArkategoriaIKorrigalt).text().isEmpty()
        && field(bills, ArkategoriaII).text().isEmpty())
        return;

    auto number = [&](Field which) { return field(bills, which).asNumber(); };

    if (BillFields::isSet(field(bills, KovetkezohozTartozo).text())) {
        if (m_groupLabel.isEmpty())
            m_groupLabel = field(bills, KezdoDatum).text();
        m_groupPayable += number(Fizetendo);
        m_groupCategoryI += number(ArkategoriaIKorrigalt);
        m_groupCategoryII += number(ArkategoriaII);
        m_groupPending = true;
        return;
    }

    if (!m_groupPending) {
        const QString label = field(bills, KezdoDatum).text();
        const double categoryI = number(ArkategoriaIKorrigalt);
        const double categoryII = number(ArkategoriaII);
        m_bars.append(ChartPoint{m_x, categoryI, categoryII, label});
        m_payable.append(ChartPoint{m_x, number(Fizetendo), 0, QString()});
        m_x += 1;
        return;
    }

    m_groupPayable += number(Fizetendo);
    m_groupCategoryI += number(ArkategoriaIKorrigalt);
    m_groupCategoryII += number(ArkategoriaII);
    m_bars.append(ChartPoint{m_x, m_groupCategoryI, m_groupCategoryII, m_groupLabel});
    m_payable.append(ChartPoint{m_x, m_groupPayable, 0, QString()});
    m_groupLabel.clear();
    m_groupPayable = 0;
    m_groupCategoryI = 0;
    m_groupCategoryII = 0;
    m_groupPending = false;
    m_x += 1;
}

void ChartBuilder::rebuild(CsvTable &bills, QList<ChartPoint> &bars, QList<ChartPoint> &payable)
{
    // A pending change is stored first, which saves it and rebuilds the
    // chart on its own; this walk then starts afresh.
    if (bills.state() == CsvTable::State::Edit || bills.state() == CsvTable::State::Insert) {
        if (bills.isModified())
            bills.post();
        else
            bills.cancel();
    }
    ChartBuilder builder(bars, payable);
    bars.reserve(bills.recordCount());
    payable.reserve(bills.recordCount());
    bills.first();
    // The views that show one bill show the one the walk ends on, not
    // every bill on the way.
    CsvTable::Walk walk(bills);
    while (!bills.atEnd()) {
        builder.addBill(bills);
        bills.next();
    }
    walk.finish();
}
