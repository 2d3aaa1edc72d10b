// The figures of an operating point's page: those `run` prints, in its order and at its
// precision, then every other published figure of the point.
#include "present/ReportFigures.h"

#include <algorithm>
#include <cmath>

#include "present/Figures.h"
#include "display/NumberFormat.h"
#include "present/Json.h"
#include "present/ShownPoint.h"

namespace {

// The count test comes before the finiteness test, so a count is printed as a whole number with no
// "not meaningful" case. An infinite or NaN steam rate or efficiency gets that text with an empty
// unit, and any other non-finite figure goes to FormatReadable as it is.
TReportLine FigureLine(const TPointResult& point, TFigure figure, TUnitSystem units) {
    const TResultField& field = ResultField(figure);
    const double value = PointFigure(point, figure, units);
    const std::string unit = field.Unit == kNoUnit ? "" : std::string(field.UnitIn(units));
    const std::string caption(field.CaptionIn(units));
    if (field.Kind == TFieldKind::Count)
        return {caption, FormatInt(static_cast<long long>(value)), unit};
    // A steam rate or an efficiency that means nothing is no number, and is said so.
    if (!std::isfinite(value) && (figure == TFigure::SteamRate || figure == TFigure::Effy))
        return {caption, "not meaningful", ""};
    return {caption, FormatReadable(value), unit};
}

// A piston position at a valve event, in percent of the stroke.
TReportLine EventLine(const TPointResult& point, TFigure figure) {
    // The value is read unconverted and scaled by 100, so a position of 0.25 prints as "25" with
    // unit "% of stroke". The plain Caption is used because a percentage is the same in either
    // unit system.
    const TResultField& field = ResultField(figure);
    return {std::string(field.Caption), FormatReadable(100 * PointValue(point, figure)), "% of stroke"};
}

// The event figures are shared by PointFigureLines, which prints them last, and PointFurtherLines,
// which skips them, so no event appears twice on a page.
constexpr TFigure kEvents[] = {TFigure::XadmF, TFigure::XadmB, TFigure::XcutF, TFigure::XcutB,
                               TFigure::XrelF, TFigure::XrelB, TFigure::XcomF, TFigure::XcomB};

}  // namespace

// Speed is the only line converted to `units`; cut-off and cover temperature are printed as given,
// the cover temperature always in degrees Celsius. The blast-pipe line is added only when
// engine.Loco is non-zero, so a stationary engine's page has three lines and a locomotive's four.
std::vector<TReportLine> PointHeadLines(const INDATA& engine, const TPointResult& point, double tcoverC,
                                        double cb, TUnitSystem units) {
    std::vector<TReportLine> lines = {
        {"Speed", FormatPlain(ShownSpeed(point.Speed, engine, units)), SpeedUnit(engine, units)},
        {"Cut-off", FormatPlain(point.CutoffPercent), "%"},
        {"Cover temperature", FormatPlain(tcoverC), "\u00b0C"},
    };
    if (engine.Loco != 0)
        lines.push_back({"Blast-pipe coefficient", FormatPlain(cb), ""});
    return lines;
}

std::vector<TReportLine> PointFigureLines(const INDATA& engine, const TPointResult& point, TUnitSystem units) {
    std::vector<TReportLine> lines;
    lines.push_back(FigureLine(point, TFigure::Stcons, units));
    // Shown, as on the display form, only when the front admits less by 359 deg than by 180.
    if (PointValue(point, TFigure::AdmRatio) < 1)
        lines.push_back(FigureLine(point, TFigure::StconsMod, units));
    for (const TFigure figure :
         {TFigure::Ihp, TFigure::SteamRate, TFigure::Effy, TFigure::Bpress, TFigure::Mep})
        lines.push_back(FigureLine(point, figure, units));
    if (engine.Loco != 0)  // a stationary engine has no tractive effort
        lines.push_back(FigureLine(point, TFigure::Teff, units));
    for (const TFigure figure : {TFigure::MepFront, TFigure::MepBack, TFigure::MepF, TFigure::MepB,
                                 TFigure::StmF, TFigure::StmB, TFigure::passes})
        lines.push_back(FigureLine(point, figure, units));
    for (const TFigure figure : kEvents) lines.push_back(EventLine(point, figure));
    return lines;
}

std::vector<TReportLine> PointFurtherLines(const TPointResult& point, TUnitSystem units) {
    // This lists every figure PointFigureLines can add, including StconsMod and Teff. A point that
    // omitted them there therefore does not get them here either.
    static constexpr TFigure kShown[] = {
        TFigure::Stcons, TFigure::StconsMod, TFigure::Ihp,     TFigure::SteamRate, TFigure::Effy,
        TFigure::Bpress, TFigure::Mep,       TFigure::Teff,    TFigure::MepFront,  TFigure::MepBack,
        TFigure::MepF,   TFigure::MepB,      TFigure::StmF,    TFigure::StmB,      TFigure::passes};
    std::vector<TReportLine> lines;
    // This assumes TFigure values run from 0 to kFigureCount-1 in published order; each is kept
    // unless it is in kShown or kEvents.
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        const auto figure = static_cast<TFigure>(i);
        if (std::find(std::begin(kShown), std::end(kShown), figure) != std::end(kShown) ||
            std::find(std::begin(kEvents), std::end(kEvents), figure) != std::end(kEvents))
            continue;
        lines.push_back(FigureLine(point, figure, units));
    }
    return lines;
}

// Warnings come first and then notes, each passed through MessageToUtf8 so the report receives
// UTF-8.
std::vector<std::string> PointWarningLines(const TPointResult& point) {
    std::vector<std::string> lines;
    for (const std::string& warning : point.Warnings) lines.push_back(MessageToUtf8(warning));
    for (const std::string& note : point.Notes) lines.push_back(MessageToUtf8(note));
    return lines;
}
