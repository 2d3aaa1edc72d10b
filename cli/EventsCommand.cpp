// steamcard-cli events: the valve events of an engine at a cut-off, as a table for people
// or as JSON, worked out by the calculation's own valve gear without running a cycle.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "calc/InputChecks.h"
#include "calc/ValveEvents.h"
#include "cli/Commands.h"
#include "display/NumberFormat.h"
#include "present/InputTexts.h"

namespace {

struct TEventsOptions {
    std::string Engine;
    double Cutoff = 0;
    std::string Dir = ".";
    bool Json = false;
    TUnitSystem Units = TUnitSystem::Imperial;
};

nlohmann::ordered_json EventsJson(const TValveGearFigures& f, TUnitSystem units) {
    nlohmann::ordered_json json;
    json["engine"] = Latin1ToUtf8(f.Engine);
    json["cutoff_percent"] = f.CutoffPercent;
    for (const auto& [key, side] : {std::pair{"front", &f.Front}, std::pair{"back", &f.Back}}) {
        nlohmann::ordered_json& events = json[key] = nlohmann::ordered_json::object();
        for (const TValveEventName& name : ValveEventNames()) {
            const TValveEventPoint& event = (*side)[static_cast<std::size_t>(name.Event)];
            events[name.Key] = {{"crank_deg", event.CrankDeg}, {"piston_percent", event.PistonPercent}};
        }
    }
    for (const TValveGearFigure& figure : ValveGearFigureList(f))
        json[figure.KeyIn(units)] = figure.ValueIn(units);
    return json;
}

// Columns padded to their widths: the first (captions) to the left, numbers to the right,
// and with `unitLast` the last (units) to the left again.
void PrintTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows, bool unitLast = false) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::string pad(widths[i] - row[i].size(), ' ');
            if (i == 0)
                line += row[i] + pad;
            else if (unitLast && i + 1 == row.size())
                line += " " + row[i];
            else
                line += "  " + pad + row[i];
        }
        out << line << '\n';
    }
}

void PrintForPeople(std::ostream& out, const TValveGearFigures& f, TUnitSystem units) {
    out << "Valve events of " << Latin1ToUtf8(f.Engine) << " at " << FormatPlain(f.CutoffPercent)
        << " % cut-off\n\n";
    std::vector<std::vector<std::string>> events = {
        {"Event", "Front crank (deg)", "Front piston (%)", "Back crank (deg)", "Back piston (%)"}};
    for (const TValveEventName& name : ValveEventNames()) {
        const auto i = static_cast<std::size_t>(name.Event);
        events.push_back({name.Caption, FormatFixed(f.Front[i].CrankDeg, kCrankDecimals),
                          FormatFixed(f.Front[i].PistonPercent, kPistonDecimals),
                          FormatFixed(f.Back[i].CrankDeg, kCrankDecimals),
                          FormatFixed(f.Back[i].PistonPercent, kPistonDecimals)});
    }
    PrintTable(out, events);
    out << "Crank angles from each side's dead centre, before it negative; piston travel in % of the "
           "stroke.\n\n";
    std::vector<std::vector<std::string>> figures;
    for (const TValveGearFigure& figure : ValveGearFigureList(f))
        figures.push_back({figure.Caption, FormatFixed(figure.ValueIn(units), figure.DecimalsIn(units)),
                           std::string(figure.UnitIn(units))});
    PrintTable(out, figures, true);
}

int ShowEvents(TEventsOptions& options, TCliContext& context) {
    TStreamMessages messages(context.Err);
    const INDATA engine = SelectEngine(options.Dir, options.Engine.substr(0, kMaxNameLength), messages);
    const TGearRecord gear = StoredGear(options.Dir, engine);
    // Refused here, so that the message gives its lengths in the units asked for.
    CheckValveGearInputs(engine, gear, options.Cutoff, options.Units);
    const TValveGearFigures figures = WorkOutValveEvents(engine, options.Cutoff, gear);
    if (options.Json)
        PrintJson(context.Out, EventsJson(figures, options.Units));
    else
        PrintForPeople(context.Out, figures, options.Units);
    return kExitOk;
}

std::function<int()> SetUpEvents(CLI::App& command, TCliContext& context) {
    auto options = std::make_shared<TEventsOptions>();
    command.add_option("-e,--engine", options->Engine, "Engine (exact, case-sensitive name).")
        ->required()
        ->type_name("NAME")
        ->transform(TerminalName());
    AddRealOption(command, "-c,--cutoff", options->Cutoff, "Cut-off in percent of the stroke.")->required();
    AddDirOption(command, options->Dir);
    AddUnitsOption(command, options->Units);
    AddJsonFlag(command, context, options->Json);
    return [options, &context] { return ShowEvents(*options, context); };
}

}  // namespace

const TCommandEntry kEventsCommand{
    "events",
    "Print the valve events of an engine at a cut-off: admission, cut-off, release and compression of "
    "each side as crank angle and piston position, the valve travel, angle of advance, laps, lead and "
    "the "
    "largest port openings.",
    SetUpEvents};
