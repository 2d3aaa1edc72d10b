// The engine report of 3 operating points and a 100-point map (10 speeds x 10 cut-offs) of
// the two-cylinder locomotive: its calculations alone, and the whole report with its pages
// laid out and its PDF written, on every hardware thread. The report is meant to take at
// most twice the time of its calculations.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "present/InputTexts.h"
#include "present/ReportRun.h"
#include "tests/support/ReferenceEngines.h"

#ifdef STEAMCARD_BENCH_REPORT
#include "ui/charts/DrawingApplication.h"
#include "ui/charts/ReportPdf.h"
#endif

namespace {

TReportPlan Report3And100() {
    TReportPlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    plan.TcoverC = 150;
    plan.Points = {{30, 25, 150, 0.9}, {50, 20, 150, 0.9}, {70, 15, 150, 0.9}};
    TSweepPlan map{plan.Engine, {}, {}, 150, 0.9, {}};
    for (int i = 0; i < 10; ++i) map.Speeds.push_back(10 + 8 * i);            // 10 to 82 mph
    for (int i = 0; i < 10; ++i) map.CutoffPercent.push_back(15 + 6.5 * i);  // 15 to 73.5 %
    plan.Map = map;
    return plan;
}

TSweepOptions Options() {
    TSweepOptions options;
    options.Texts = &NoticeTexts(TUnitSystem::Imperial);
    options.SteamTableDir = std::filesystem::path(STEAMCARD_SOURCE_DIR) / "data";
    return options;
}

void ReportCalculations(benchmark::State& state) {
    const TReportPlan plan = Report3And100();
    const TSweepOptions options = Options();
    for (auto _ : state) {
        TReportInput input;
        CalculateReport(plan, options, input);
        benchmark::DoNotOptimize(input.Map.data());
    }
}

#ifdef STEAMCARD_BENCH_REPORT
void ReportWhole(benchmark::State& state) {
    const TDrawingApplication app;
    const TReportPlan plan = Report3And100();
    const TSweepOptions options = Options();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "steamcard_bench_report.pdf";
    std::size_t bytes = 0;
    for (auto _ : state) {
        TReportInput input;
        input.Program = "steamcard_bench";
        CalculateReport(plan, options, input);
        const QByteArray pdf = DrawReportPdf(MakeReport(input));
        std::ofstream(file, std::ios::binary).write(pdf.constData(), pdf.size());
        bytes = static_cast<std::size_t>(pdf.size());
    }
    std::filesystem::remove(file);
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}

// The pages laid out and drawn alone, of points and a map calculated once.
void ReportDrawing(benchmark::State& state) {
    const TDrawingApplication app;
    TReportInput input;
    CalculateReport(Report3And100(), Options(), input);
    for (auto _ : state) {
        const QByteArray pdf = DrawReportPdf(MakeReport(input));
        benchmark::DoNotOptimize(pdf.constData());
    }
}
#endif

}  // namespace

BENCHMARK(ReportCalculations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
#ifdef STEAMCARD_BENCH_REPORT
BENCHMARK(ReportWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
BENCHMARK(ReportDrawing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);
#endif
