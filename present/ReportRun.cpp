// The calculations of an engine report, by the sweep's functions.
#include "present/ReportRun.h"

#include <fstream>
#include <iterator>

#include "calc/InputChecks.h"
#include "calc/StmData.h"
#include "present/InputTexts.h"

// Engine and gear are copied into `input` first because each planned point holds pointers to
// input.Engine and input.Gear, not to the plan's copies.
void CalculateReport(const TReportPlan& plan, const TSweepOptions& options, TReportInput& input) {
    input.Engine = plan.Engine;
    input.Gear = plan.Gear;
    input.TcoverC = plan.TcoverC;
    input.Cb = plan.Cb;
    input.InputWarnings =
        InputWarningTexts(InputWarnings(plan.Engine, options.SteamTableDir, options.SteamTableBesideExe), input.Units);
    // Cards and plots are forced on only for the report's points; the map and the curve run with
    // the caller's options unchanged.
    TSweepOptions kept = options;
    kept.KeepCards = true;
    kept.KeepPlots = true;
    std::vector<TPlannedPoint> points;
    for (const TOperatingPoint& at : plan.Points) points.push_back({&input.Engine, at, &input.Gear});
    input.Points = RunPoints(points, kept, {});
    input.MapPlan = plan.Map;
    if (plan.Map)
        input.Map = RunSweep(*plan.Map, options);
    input.EnvelopePlan = plan.Envelope;
    if (plan.Envelope)
        input.Envelope = RunEnvelope(*plan.Envelope, options);
}

std::string SteamTableText(const TSweepOptions& options) {
    const std::filesystem::path file = TStmData::FindFile(options.SteamTableDir, options.SteamTableBesideExe);
    if (file.empty())
        return "not found";
    // The whole file is read in binary, so its hash changes with any byte of the table.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return "IAPWS-IF97 saturation table " + file.filename().string() + ", SHA-256 " + ShortHash(bytes);
}
