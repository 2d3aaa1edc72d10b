// The report of the engine definition form and the open map window.
#include "ui/forms/ReportModel.h"

#include "base/Errors.h"
#include "base/Units.h"
#include "display/NumberFormat.h"
#include "present/InputTexts.h"
#include "present/ReportRun.h"

TReportInput GatherReport(TMainFormModel& form, const TReportMapSource& map, const std::string& version,
                          const std::string& date) {
    if (form.ReadDataSlots() == 1)
        throw InputCheckError("Name", "Select an engine first");
    // The operating point of the form's boxes, as "Get  Performance" reads it: a
    // locomotive's speed in the units its label shows, calculated in mph.
    if (form.EdSpeed.Text.find_first_not_of(' ') == std::string::npos ||
        form.EdCutoff.Text.find_first_not_of(' ') == std::string::npos)
        throw InputCheckError("Speed", "Set Speed. Cut-off and Cover Temperature");
    const char separator = form.DisplaySlots().DecimalSeparator;
    const double typed = StrToFloat(form.EdSpeed.Text, separator);
    const double speed = form.CurrentEngine.Loco != 0 ? GivenToImperial(typed, TQuantity::LocoSpeed, form.Units()) : typed;
    const double cutoff = StrToFloat(form.EdCutoff.Text, separator);
    TReportPlan plan;
    plan.Engine = form.CurrentEngine;
    plan.Gear = form.StoredGear();
    plan.TcoverC = form.EnteredTcover;
    plan.Cb = form.Cb;
    plan.Points.push_back({speed, cutoff, form.EnteredTcover, form.Cb});
    const bool mapped = map.Plan != nullptr && map.Points != nullptr && !map.Points->empty();
    // A card of a map calculated at other conditions than the form's is not one of its points.
    if (mapped && map.Plan->TcoverC == plan.TcoverC && map.Plan->Cb == plan.Cb)
        for (const std::size_t i : map.CardPoints)
            if (i < map.Points->size())
                plan.Points.push_back(
                    {(*map.Points)[i].Speed, (*map.Points)[i].CutoffPercent, plan.TcoverC, plan.Cb});

    TSweepOptions options;
    options.SteamTableDir = form.WorkDir();
    options.Texts = &NoticeTexts(form.Units());
    TReportInput input;
    input.Units = form.Units();
    input.Program = "steamcard";
    input.Version = version;
    input.Date = date;
    input.SteamTable = SteamTableText(options);
    CalculateReport(plan, options, input);
    if (mapped) {
        input.MapPlan = *map.Plan;
        input.Map = *map.Points;
        if (map.SupplyPlan != nullptr && map.SupplyRows != nullptr && !map.SupplyRows->empty()) {
            input.EnvelopePlan = *map.SupplyPlan;
            input.Envelope = *map.SupplyRows;
        }
    }
    return input;
}
