#include "ChartBuilder.h"

#include "BillFields.h"
#include "CsvTable.h"

ChartBuilder::ChartBuilder(QList<ChartPoint> &bars, QList<ChartPoint> &payable)
    : m_bars(bars)
    , m_payable(payable)
{
    m_bars.clear();
    m_payable.clear();
}

void ChartBuilder::addBill(CsvTable &bills)
{
    const QString status = bills.fieldByName(BillFields::Statusz).text();
    if (status == BillFields::Settlement || status == BillFields::Storno)
        return;

    auto number = [&bills](const QString &field) { return bills.fieldByName(field).asNumber(); };

    if (BillFields::isSet(bills.fieldByName(BillFields::KovetkezohozTartozo).text())) {
        if (m_groupLabel.isEmpty())
            m_groupLabel = bills.fieldByName(BillFields::KezdoDatum).text();
        m_groupPayable += number(BillFields::Fizetendo);
        m_groupCategoryI += number(BillFields::ArkategoriaIKorrigalt);
        m_groupCategoryII += number(BillFields::ArkategoriaII);
        m_groupPending = true;
        return;
    }

    if (!m_groupPending) {
        const QString label = bills.fieldByName(BillFields::KezdoDatum).text();
        const double categoryI = number(BillFields::ArkategoriaIKorrigalt);
        const double categoryII = number(BillFields::ArkategoriaII);
        m_bars.append(ChartPoint{m_x, categoryI, categoryII, label});
        m_payable.append(ChartPoint{m_x, number(BillFields::Fizetendo), 0, QString()});
        m_x += 1;
        return;
    }

    m_groupPayable += number(BillFields::Fizetendo);
    m_groupCategoryI += number(BillFields::ArkategoriaIKorrigalt);
    m_groupCategoryII += number(BillFields::ArkategoriaII);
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
