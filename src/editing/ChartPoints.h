#pragma once

#include <QString>

// One point of a chart list: X counts bars from 1; ListChartSource1 uses
// y1 and y2 (category I below, category II stacked on it) and the label;
// ListChartSource2 uses y1 (the payable amount) and an empty label.
struct ChartPoint {
    double x = 0;
    double y1 = 0;
    double y2 = 0;
    QString label;
};
