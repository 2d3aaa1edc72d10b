// The charts of a parameter study, built in one place for the "Design study" window and the
// command line: a figure against the varied field's value, one curve per operating point.
#pragma once

#include <QString>
#include <filesystem>
#include <vector>

#include "base/Units.h"
#include "sweep/Study.h"

class QChart;

// The figures a study is drawn for, in the order of the window's tabs.
struct TStudyFigure {
    TFigure Field;      // the figure drawn
    const char* Title;  // the tab's title
    const char* Axis;   // the value axis' title, with its unit
    // The title and axis title in metric units.
    const char* MetricTitle;
    const char* MetricAxis;

    const char* TitleIn(TUnitSystem units) const {
        return units == TUnitSystem::Metric ? MetricTitle : Title;
    }
    const char* AxisIn(TUnitSystem units) const { return units == TUnitSystem::Metric ? MetricAxis : Axis; }
};
const std::vector<TStudyFigure>& StudyFigures();  // IHP, steam rate, efficiency, MEP

// The title of a study's drawings as plain text: "IHP against Steam lap (in) — LMS Black
// Five 4-6-0 — cover 180 °C, blast coefficient 0.9".
// In metric the field's unit and the figure's are metric: "Steam lap (mm)".
QString StudyTitle(const TStudyPlan& plan, const TStudyFigure& figure,
                   TUnitSystem units = TUnitSystem::Imperial);

// A chart of one figure against the field's value, one curve per operating point: the
// colour of its cut-off as on a map, a line style per speed, a map's legend of the cut-offs
// and the speeds that have a curve, hollow markers on points whose cylinders had not
// settled; titled with the figure, the field, the engine and the conditions. The chart
// belongs to the caller.
QChart* BuildStudyChart(const TStudyPlan& plan, const std::vector<TPointResult>& points,
                        const TStudyFigure& figure, TUnitSystem units = TUnitSystem::Imperial);

// The IHP and steam-rate charts of a study, one below the other, into a PNG or SVG file,
// for a program without windows, as PlotMap draws a map's. Throws as SaveCharts does.
void PlotStudy(const TStudyPlan& plan, const std::vector<TPointResult>& points,
               const std::filesystem::path& file, TUnitSystem units = TUnitSystem::Imperial);
