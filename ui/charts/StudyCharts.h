// The charts of a parameter study, built in one place for the "Design study" window and the
// command line: a figure against the varied field's value, one curve per operating point.
#pragma once

#include <QString>
#include <filesystem>
#include <vector>

#include "sweep/Study.h"

class QChart;

// The figures a study is drawn for, in the order of the window's tabs.
struct TStudyFigure {
    const char* Key;    // of ResultFields() or DerivedFields()
    const char* Title;  // the tab's title
    const char* Axis;   // the value axis' title, with its unit
};
const std::vector<TStudyFigure>& StudyFigures();  // IHP, steam rate, efficiency, MEP

// The title of a study's drawings as plain text: "IHP against Steam lap (in) — LMS Black
// Five 4-6-0".
QString StudyTitle(const TStudyPlan& plan, const TStudyFigure& figure);

// A chart of one figure against the field's value, one curve per operating point (colour by
// cut-off, line width by speed) with a legend, titled with the figure, the field and the
// engine. The chart belongs to the caller.
QChart* BuildStudyChart(const TStudyPlan& plan, const std::vector<TPointResult>& points,
                        const TStudyFigure& figure);

// The IHP and steam-rate charts of a study, one below the other, into a PNG or SVG file,
// for a program without windows, as PlotMap draws a map's. Throws as SaveCharts does.
void PlotStudy(const TStudyPlan& plan, const std::vector<TPointResult>& points,
               const std::filesystem::path& file);
