// The calculations of an engine report: its operating points with their cards and plots,
// the map and the boiler-limited curve, each by the sweep's own functions, so that every
// figure is the one a single calculation gives.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/OperatingPoint.h"
#include "present/Report.h"
#include "sweep/Envelope.h"
#include "sweep/Sweep.h"

// What to calculate; speeds as the calculation takes them (mph for a locomotive).
struct TReportPlan {
    INDATA Engine{};
    std::vector<TOperatingPoint> Points;
    std::optional<TSweepPlan> Map;
    std::optional<TEnvelopePlan> Envelope;
    double TcoverC = 0;
    double Cb = 0.9;
    TGearRecord Gear;  // the engine's valve gear, which the points and the valve events follow
};

// The points of `plan` (kept with their cards and plot data), its map and its curve, on
// the workers of `options`, into `input` with the engine, its conditions and the warnings
// on its inputs, told in input.Units. Throws SteamFileError as RunPoints does.
void CalculateReport(const TReportPlan& plan, const TSweepOptions& options, TReportInput& input);

// "IAPWS-IF97 saturation table BINPSTM.BIN, SHA-256 0123456789ab": the table the
// calculation reads from `options`; "not found" when it is in none of its places.
std::string SteamTableText(const TSweepOptions& options);
