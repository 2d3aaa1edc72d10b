// The CSV of a parameter study, written alike by the command line and the windows.
#include "present/StudyCsv.h"

#include "base/CsvText.h"
#include "present/SweepCsv.h"

void WriteStudyCsvHeader(std::ostream& out, const TStudyPlan& plan, TUnitSystem units) {
    out << plan.FieldKey(units) << ',';
    WriteSweepCsvHeader(out, units);
}

void WriteStudyCsvRow(std::ostream& out, const TStudyPlan& plan, std::size_t index, const TPointResult& point,
                      TUnitSystem units) {
    if (point.Status == TPointStatus::Cancelled)
        return;
    TSweepPlan map;
    map.Engine = plan.Engine;
    map.TcoverC = plan.TcoverC;
    map.Cb = plan.Cb;
    out << ExactNumber(ShownValue(plan.ValueAt(index), plan.FieldQuantity(), units)) << ',';
    WriteSweepCsvRow(out, map, point, units);
}

void WriteStudyCsv(std::ostream& out, const TStudyPlan& plan, const std::vector<TPointResult>& points,
                   TUnitSystem units) {
    WriteStudyCsvHeader(out, plan, units);
    for (std::size_t i = 0; i < points.size(); ++i) WriteStudyCsvRow(out, plan, i, points[i], units);
}
