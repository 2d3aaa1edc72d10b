// The map window's exports: its points as CSV and the chart shown as PNG or SVG.
#include <QChartView>
#include <QFileDialog>
#include <QTabWidget>
#include <stdexcept>

#include "present/EnvelopeCsv.h"
#include "present/SweepCsv.h"
#include "ui/qt/MapForm.h"
#include "ui/qt/QtServices.h"
#include "ui/qt/ResultsWindow.h"

QChart* TMapForm::CurrentChart() const {
    const int tab = Tabs->currentIndex();
    if (tab < 0)
        return nullptr;
    return m_compareCharts.empty() ? m_charts[static_cast<std::size_t>(tab)].Chart
                                   : m_compareCharts[static_cast<std::size_t>(tab)].Chart;
}

void TMapForm::ExportCsv(const std::filesystem::path& file) const {
    const TUnitSystem units = m_model.Units();
    WriteExport(file, [this, units](std::ostream& out) {
        WriteCompareCsv(out, m_plans, m_maps, units);
        // The boiler-limited curve drawn over the IHP chart has a row per speed, not per
        // point: a table of its own after a blank line, as envelope --csv writes it.
        if (!m_supplyRows.empty()) {
            out << "\r\n";
            WriteEnvelopeCsv(out, m_supplyPlan, m_supplyRows, units);
        }
    });
}

void TMapForm::ExportChart(const std::filesystem::path& file) const {
    QChart* chart = CurrentChart();
    if (chart == nullptr)
        throw std::runtime_error("No chart to export");
    SaveCharts({chart}, file, ComparedPlans().empty() ? MapTitle(m_plan) : CompareTitle(m_plans));
}

void TMapForm::ExportCsvClick() {
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export the map's points"),
                                     QStringLiteral("map.csv"), QStringLiteral("CSV (*.csv)"));
    if (!file.isEmpty())
        RunHandler(m_messages, [&] { ExportCsv(file.toStdString()); });
}

void TMapForm::ExportChartClick() {
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export the chart"), QStringLiteral("map.png"),
                                     QStringLiteral("PNG image (*.png);;SVG drawing (*.svg)"));
    if (!file.isEmpty())
        RunHandler(m_messages, [&] { ExportChart(file.toStdString()); });
}
