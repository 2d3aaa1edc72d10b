// The entries of the chart plugin: the charts drawn by PlotMap, PlotCompare, PlotEnvelope and
// PlotStudy, every failure as text.
#include "ui/charts/PlotPlugin.h"

#include <exception>

#include "ui/charts/MapCharts.h"
#include "ui/charts/StudyCharts.h"

extern "C" __attribute__((visibility("default"))) std::string steamcard_plot_map_v1(
    const TSweepPlan& plan, const std::vector<TPointResult>& points, const std::string& file) {
    try {
        PlotMap(plan, points, file);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Failed to draw the charts to '" + file + "'";
    }
}

extern "C" __attribute__((visibility("default"))) std::string steamcard_plot_compare_v1(
    const std::vector<TSweepPlan>& plans, const std::vector<std::vector<TPointResult>>& maps,
    const std::string& file) {
    try {
        PlotCompare(plans, maps, file);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Failed to draw the charts to '" + file + "'";
    }
}

extern "C" __attribute__((visibility("default"))) std::string steamcard_plot_study_v1(
    const TStudyPlan& plan, const std::vector<TPointResult>& points, const std::string& file) {
    try {
        PlotStudy(plan, points, file);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Failed to draw the charts to '" + file + "'";
    }
}

// The entries have the types the program calls it through.
[[maybe_unused]] static constexpr TPlotMapEntry kEntryType = &steamcard_plot_map_v1;
[[maybe_unused]] static constexpr TPlotCompareEntry kCompareEntryType = &steamcard_plot_compare_v1;

extern "C" __attribute__((visibility("default"))) std::string steamcard_plot_envelope_v1(
    const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows, const std::string& file) {
    try {
        PlotEnvelope(plan, rows, file);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Failed to draw the charts to '" + file + "'";
    }
}

[[maybe_unused]] static constexpr TPlotEnvelopeEntry kEnvelopeEntryType = &steamcard_plot_envelope_v1;
[[maybe_unused]] static constexpr TPlotStudyEntry kStudyEntryType = &steamcard_plot_study_v1;
