// File > "Export report..." of the engine definition form as plain logic: the report of the
// form's engine at its operating point and at the points whose cards the map window shows,
// with that window's last map and boiler-limited curve, each as the windows calculated it.
#pragma once

#include <string>
#include <vector>

#include "present/Report.h"
#include "sweep/Envelope.h"
#include "sweep/Sweep.h"
#include "ui/forms/MainModel.h"

// What the open map window holds: its last map and curve (empty when none ran), and the
// points whose cards it shows.
struct TReportMapSource {
    const TSweepPlan* Plan = nullptr;
    const std::vector<TPointResult>* Points = nullptr;
    const TEnvelopePlan* SupplyPlan = nullptr;
    const std::vector<TEnvelopeRow>* SupplyRows = nullptr;
    std::vector<std::size_t> CardPoints;
};

// The report's inputs: the form's slots read as "Get  Performance" reads them (InputCheckError
// "Select an engine first" when the form holds no engine; ConversionError for a box that
// does not convert), its point and the map's card points calculated afresh with their
// cards and plots, the map and the curve as the map window has them, in the form's units.
// The map's card points are the form's points only when the map was calculated at the
// form's cover temperature and blast coefficient.
TReportInput GatherReport(TMainFormModel& form, const TReportMapSource& map, const std::string& version,
                          const std::string& date);
