// The entries of the chart plugin: the charts drawn by PlotMap, PlotCompare, PlotEnvelope and
// PlotStudy, every failure as text.
#include "present/PlotEntries.h"

#include <exception>

#include "ui/charts/DrawingApplication.h"
#include "ui/charts/MapCharts.h"
#include "ui/charts/ReportPdf.h"
#include "ui/charts/StudyCharts.h"

// Each entry returns an empty string on success or the failure's text, so no exception crosses the
// C boundary. The unmangled name and default visibility keep the symbol exported from the plugin.
extern "C" __attribute__((visibility("default"))) std::string steamcard_plot_map_v2(
    const TSweepPlan& plan, const std::vector<TPointResult>& points, const std::string& file,
    TUnitSystem units) {
    try {
        PlotMap(plan, points, file, units);
        return {};
    } catch (const std::exception& e) {
        // The exception's own message is passed on unchanged.
        return e.what();
    } catch (...) {
        // An exception not derived from std::exception carries no text, so the file being written
        // is named instead.
        return "Failed to draw the charts to '" + file + "'";
    }
}

extern "C" __attribute__((visibility("default"))) std::string steamcard_plot_compare_v2(
    const std::vector<TSweepPlan>& plans, const std::vector<std::vector<TPointResult>>& maps,
    const std::string& file, TUnitSystem units) {
    try {
        PlotCompare(plans, maps, file, units);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Failed to draw the charts to '" + file + "'";
    }
}

extern "C" __attribute__((visibility("default"))) std::string steamcard_plot_study_v2(
    const TStudyPlan& plan, const std::vector<TPointResult>& points, const std::string& file,
    TUnitSystem units) {
    try {
        PlotStudy(plan, points, file, units);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Failed to draw the charts to '" + file + "'";
    }
}

// The entries have the types the program calls it through.
[[maybe_unused]] static constexpr TPlotMapEntry kEntryType = &steamcard_plot_map_v2;
// Binding each function's address to a constant of the entry type stops compilation if a signature
// drifts from that type. The constants are never read.
[[maybe_unused]] static constexpr TPlotCompareEntry kCompareEntryType = &steamcard_plot_compare_v2;

extern "C" __attribute__((visibility("default"))) std::string steamcard_plot_envelope_v2(
    const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows, const std::string& file,
    TUnitSystem units) {
    try {
        PlotEnvelope(plan, rows, file, units);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Failed to draw the charts to '" + file + "'";
    }
}

[[maybe_unused]] static constexpr TPlotEnvelopeEntry kEnvelopeEntryType = &steamcard_plot_envelope_v2;
[[maybe_unused]] static constexpr TPlotStudyEntry kStudyEntryType = &steamcard_plot_study_v2;

// The PDF is written into `pdf` only after drawing succeeds, so on failure the caller's string
// keeps what it held.
extern "C" __attribute__((visibility("default"))) std::string steamcard_report_v1(const TReport& report,
                                                                                 std::string& pdf) {
    try {
        // The application object stays alive for all of the drawing and is destroyed when the try
        // block ends, after the bytes are copied.
        const TDrawingApplication app;
        const QByteArray bytes = DrawReportPdf(report);
        // The copy goes by size, so zero bytes inside the PDF are kept.
        pdf.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return {};
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Failed to draw the report";
    }
}

[[maybe_unused]] static constexpr TReportPdfEntry kReportEntryType = &steamcard_report_v1;
