#pragma once

#include "data/CsvTable.h"
#include "editing/ChartPoints.h"

#include <QList>
#include <QString>

// One walk over the bills for the consumption chart: a bar (category I and
// II quantity, labelled with the start date) and a line point (payable) per
// bill. Settlement and cancellation bills are left out, and so are bills not
// computed yet (payable and both quantities empty); bills marked as
// belonging to the next one are added into the next unmarked bill.
class ChartBuilder {
public:
    // Empties both lists; points are appended to them as bills are added.
    ChartBuilder(QList<ChartPoint> &bars, QList<ChartPoint> &payable);

    // Adds the current bill. Fields are read in a fixed order and a point is
    // appended as soon as its values are read, so a bill whose "Fizetendő" is
    // not a number leaves its bar behind without a line point.
    void addBill(CsvTable &bills);

    // Walks every bill from the first, leaving the last one current. An error
    // stops the walk with the failing bill current and the points so far kept.
    static void rebuild(CsvTable &bills, QList<ChartPoint> &bars, QList<ChartPoint> &payable);

private:
    enum Field {
        Statusz,
        KovetkezohozTartozo,
        KezdoDatum,
        Fizetendo,
        ArkategoriaIKorrigalt,
        ArkategoriaII,
        kFieldCount
    };
    // A builder lives for one walk, over which the table keeps its fields.
    CsvField field(CsvTable &bills, Field which);

    QList<ChartPoint> &m_bars;
    QList<ChartPoint> &m_payable;
    double m_x = 1;
    QString m_groupLabel;
    double m_groupPayable = 0;
    double m_groupCategoryI = 0;
    double m_groupCategoryII = 0;
    bool m_groupPending = false;
    int m_fieldIndex[kFieldCount] = {-1, -1, -1, -1, -1, -1};
};
