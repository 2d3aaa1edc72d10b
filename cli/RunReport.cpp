// The three outputs of "run". The figures and their units come from the one table of
// published results, so the JSON, the sweep and the results log name them alike.
#include "cli/RunReport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "calc/ResultChecks.h"
#include "cli/Common.h"
#include "display/NumberFormat.h"
#include "present/Figures.h"

namespace {

// The display texts printed by "run --display" and carried in "display", in the order
// of the display form.
constexpr std::array kPrintedSlots = {TSlot::LbEngName, TSlot::LblSpeed, TSlot::LbBackCo, TSlot::Lbi,
                                      TSlot::R_Stcons,  TSlot::LbStmV,   TSlot::R_Ihp,    TSlot::R_Effy,
                                      TSlot::R_Bpress,  TSlot::R_Mep,    TSlot::R_Teff,   TSlot::R_MepF,
                                      TSlot::R_MepB,    TSlot::R_StmF,   TSlot::R_StmB,   TSlot::LbHo,
                                      TSlot::EdSonic,   TSlot::EdCrit,   TSlot::EdCret};

struct TLine {
    std::string Caption;
    std::string Value;
    std::string Unit;
    bool Number = true;  // right-aligned in the column of numbers; else a text
};

// Characters as a terminal shows them: UTF-8 continuation bytes take no column.
std::size_t Columns(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

TLine FigureLine(const TPCalcUnit& calc, TFigure figure, TUnitSystem units) {
    const TResultField& field = ResultField(figure);
    const double value = field.ValueIn(calc, units);
    const std::string unit = field.Unit == kNoUnit ? "" : std::string(field.UnitIn(units));
    const std::string caption(field.CaptionIn(units));
    if (field.Kind == TFieldKind::Count)
        return {caption, FormatInt(static_cast<long long>(value)), unit};
    return {caption, FormatReadable(value), unit};
}

// A piston position at a valve event, in percent of the stroke.
TLine EventLine(const TPCalcUnit& calc, TFigure figure) {
    const TResultField& field = ResultField(figure);
    return {std::string(field.Caption), FormatReadable(100 * field.Value(calc)), "% of stroke"};
}

// The unit of the speed: a locomotive's in the units shown, a stationary engine's rev/min.
std::string SpeedUnit(const TPCalcUnit& calc, TUnitSystem units) {
    return calc.Loco != 0 ? std::string(UnitText("mph", TQuantity::LocoSpeed, units)) : "rpm";
}

}  // namespace

void PrintForPeople(std::ostream& out, const TPCalcUnit& calc, const TDisplaySlots& slots,
                    const TOperatingPoint& point, TUnitSystem units) {
    const bool loco = calc.Loco != 0;
    std::vector<TLine> lines = {
        {"Engine", Latin1ToUtf8(calc.Name), "", false},
        {"Speed", FormatPlain(point.Speed), SpeedUnit(calc, units)},
        {"Cut-off", FormatPlain(point.CutoffPercent), "%"},
        {"Cover temperature", FormatPlain(point.Tcover), "\u00b0C"},
    };
    if (loco)
        lines.push_back({"Blast-pipe coefficient", FormatPlain(point.Cb), ""});
    lines.push_back(FigureLine(calc, TFigure::Stcons, units));
    if (calc.AdmRatio < 1)  // shown, as on the display form, only when it differs
        lines.push_back(FigureLine(calc, TFigure::StconsMod, units));
    // A steam rate or efficiency that means nothing is said so, as its warning explains.
    const bool meaningful = SteamRateAndEfficiencyMeaningful(calc);
    for (const TFigure figure :
         {TFigure::Ihp, TFigure::SteamRate, TFigure::Effy, TFigure::Bpress, TFigure::Mep}) {
        if (!meaningful && (figure == TFigure::SteamRate || figure == TFigure::Effy))
            lines.push_back({std::string(ResultField(figure).CaptionIn(units)), "not meaningful", "", false});
        else
            lines.push_back(FigureLine(calc, figure, units));
    }
    if (loco)  // a stationary engine has no tractive effort
        lines.push_back(FigureLine(calc, TFigure::Teff, units));
    for (const TFigure figure : {TFigure::MepFront, TFigure::MepBack, TFigure::MepF, TFigure::MepB,
                                 TFigure::StmF, TFigure::StmB, TFigure::passes})
        lines.push_back(FigureLine(calc, figure, units));
    for (const TFigure figure : {TFigure::XadmF, TFigure::XadmB, TFigure::XcutF, TFigure::XcutB,
                                 TFigure::XrelF, TFigure::XrelB, TFigure::XcomF, TFigure::XcomB})
        lines.push_back(EventLine(calc, figure));
    lines.push_back({"Blast", slots.Text(TSlot::EdSonic), "", false});
    lines.push_back({"Ports", slots.Text(TSlot::EdCrit) + ", " + slots.Text(TSlot::EdCret), "", false});

    std::size_t captionWidth = 0, numberWidth = 0;
    for (const TLine& line : lines) {
        captionWidth = std::max(captionWidth, Columns(line.Caption));
        if (line.Number)
            numberWidth = std::max(numberWidth, Columns(line.Value));
    }
    for (const TLine& line : lines) {
        std::string text = line.Caption + std::string(captionWidth + 2 - Columns(line.Caption), ' ');
        if (line.Number)
            text += std::string(numberWidth - Columns(line.Value), ' ');
        text += line.Value;
        if (!line.Unit.empty())
            text += ' ' + line.Unit;
        out << text << '\n';
    }
}

void PrintDisplayTexts(std::ostream& out, const TDisplaySlots& slots) {
    for (const TSlot slot : kPrintedSlots) out << SlotName(slot) << ": " << slots.Text(slot) << '\n';
}

nlohmann::ordered_json RunJson(const TPCalcUnit& calc, const TDisplaySlots& slots,
                               const std::string& engineName, const TOperatingPoint& point,
                               const std::vector<std::string>& warnings, TUnitSystem units) {
    nlohmann::ordered_json json;
    json["inputs"] = {{"engine", Latin1ToUtf8(engineName)},   {"speed", point.Speed},
                      {"speed_unit", SpeedUnit(calc, units)}, {"cutoff_percent", point.CutoffPercent},
                      {"tcover_degc", point.Tcover},          {"cb", point.Cb}};
    nlohmann::ordered_json& display = json["display"] = nlohmann::ordered_json::object();
    for (const TSlot slot : kPrintedSlots) display[SlotName(slot)] = Latin1ToUtf8(slots.Text(slot));
    std::vector<const TResultField*> published;
    for (const char* table : {"results", "derived"}) {
        nlohmann::ordered_json& figures = json[table] = nlohmann::ordered_json::object();
        for (const TResultField& field :
             table == std::string_view("results") ? ResultFields() : DerivedFields()) {
            const std::string key = field.NameIn(units);
            const double value = field.ValueIn(calc, units);
            if (field.Kind == TFieldKind::Count)
                figures[key] = static_cast<std::int64_t>(value);
            else
                figures[key] = value;  // not a finite number: null
            published.push_back(&field);
        }
    }
    json["units"] = FigureUnitsJson(published, units);
    json["warnings"] = nlohmann::ordered_json::array();
    for (const std::string& warning : warnings) json["warnings"].push_back(MessageToUtf8(warning));
    return json;
}
