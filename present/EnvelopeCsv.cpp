// The CSV of the boiler-limited curve, written alike by the command line and the windows.
#include "present/EnvelopeCsv.h"

#include "base/CsvText.h"
#include "base/Units.h"
#include "present/Figures.h"
#include "present/ShownPoint.h"

namespace {

std::string MessageOf(const TEnvelopeRow& row) {
    if (row.Status != TEnvelopeStatus::Found)
        return row.Message;
    std::string joined;
    for (const auto* texts : {&row.Point.Notes, &row.Point.Warnings})
        for (const std::string& text : *texts) joined += (joined.empty() ? "" : "; ") + text;
    return joined;
}

}  // namespace

bool EnvelopeFigureApplies(const INDATA& engine, TFigure figure) {
    return figure != TFigure::Teff || engine.Loco != 0;
}

std::string EnvelopeSupplyName(TUnitSystem units) {
    return UnitName("steam_supply_lb_per_h", TQuantity::SteamFlow, units);
}

void WriteEnvelopeCsv(std::ostream& out, const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                      TUnitSystem units) {
    out << "engine,speed,speed_unit," << EnvelopeSupplyName(units)
        << ",tcover_degc,cb,status,message,cutoff_percent";
    for (const TFigure figure : kEnvelopeFigures) out << ',' << ResultField(figure).NameIn(units);
    out << ",calculations\r\n";

    const std::string engine = CsvField(Latin1ToUtf8(RecordName(plan.Engine)));
    const std::string unit = SpeedUnit(plan.Engine, units);
    const std::string supply = ExactNumber(ShownValue(plan.SteamLbPerH, TQuantity::SteamFlow, units));
    for (const TEnvelopeRow& row : rows) {
        if (row.Status == TEnvelopeStatus::Cancelled)
            continue;
        const bool found = row.Status == TEnvelopeStatus::Found;
        out << engine << ',' << ExactNumber(ShownValue(row.Speed, SpeedQuantity(plan.Engine), units)) << ','
            << unit << ',' << supply << ',' << ExactNumber(plan.TcoverC) << ',' << ExactNumber(plan.Cb) << ','
            << EnvelopeStatusName(row.Status) << ',' << CsvField(Latin1ToUtf8(MessageOf(row))) << ','
            << (found ? ExactNumber(row.Point.CutoffPercent) : std::string());
        for (const TFigure figure : kEnvelopeFigures)
            out << ','
                << (found && EnvelopeFigureApplies(plan.Engine, figure)
                        ? CsvFigure(PointFigure(row.Point, figure, units))
                        : std::string());
        out << ',' << row.Calculations << "\r\n";
    }
}
