// The engine report's pages: the engine, one page per operating point, the map and the
// boiler-limited curve, the faults; the table of contents counted from them.
#include "present/Report.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include "base/Errors.h"
#include "calc/InputChecks.h"
#include "calc/LinkMotion.h"
#include "calc/ValveEvents.h"
#include "display/NumberFormat.h"
#include "library/EngineText.h"
#include "library/GearFields.h"
#include "present/InputTexts.h"
#include "present/Json.h"
#include "present/Notices.h"
#include "present/ReportFigures.h"
#include "present/ShownPoint.h"

TPaper PaperFromText(const std::string& text) {
    if (text == "a4")
        return TPaper::A4;
    if (text == "letter")
        return TPaper::Letter;
    throw ConversionError("'" + text + "' is no paper size: give a4 or letter");
}

std::string ShortHash(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw ArithmeticFault("the SHA-256 of a report's data could not be made");
    std::string hex;
    for (unsigned int i = 0; i < 6 && i < length; ++i) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

std::string RecordHash(const INDATA& engine) {
    return ShortHash(std::string_view(reinterpret_cast<const char*>(&engine), sizeof engine));
}

std::string ReportDate() {
    std::time_t when = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0')
        when = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

std::string PageFooter(std::size_t page, std::size_t pages) {
    return "Page " + std::to_string(page) + " of " + std::to_string(pages);
}

namespace {

// The shortest front cut-off a link motion gives: the one of mid gear, where the die block
// stands at the link's middle. Nothing when the gear cannot be put together on the engine;
// its refusal is then told on the pages of the points and in the valve events.
std::optional<double> LinkMotionShortestCutoffPercent(const INDATA& engine, const TGearRecord& gear) {
    if (FindGearProblem(gear))
        return std::nullopt;
    try {
        const TLinkMotion motion(gear, engine.stroke, engine.c_s);
        return 100 * motion.FrontCutoff(0, engine.Lap);
    } catch (const InputProblemError&) {
        return std::nullopt;
    }
}

// The record's fields as `show` prints them, then the valve gear's shortest cut-off: the
// harmonic law's, or the engine's link motion's.
std::vector<TReportLine> FieldLines(const INDATA& engine, const TGearRecord& gear, TUnitSystem units) {
    std::vector<TReportLine> lines;
    for (const TFieldText& field : EngineFieldTexts(engine, units))
        lines.push_back({field.Caption, field.Value, field.Unit});
    const char* caption = "Shortest cut-off of the valve gear";
    if (IsLinkMotion(gear)) {
        const std::optional<double> shortest = LinkMotionShortestCutoffPercent(engine, gear);
        lines.push_back({caption,
                         shortest ? FormatFixed(*shortest, kPistonDecimals) : "none: see the valve events",
                         shortest ? "%" : ""});
        return lines;
    }
    const double shortest = ShortestCutoffPercent(engine);
    lines.push_back({caption, shortest > 0 ? FormatFixed(shortest, kPistonDecimals) : "no limit",
                     shortest > 0 ? "%" : ""});
    return lines;
}

// One row per cut-off of the points, in rising order: the piston's place at each event of
// each side, or why the valve gear cannot give that cut-off.
TReportTable ValveEventsTable(const INDATA& engine, const TGearRecord& gear, const std::vector<TPointResult>& points,
                              TUnitSystem units) {
    TReportTable table;
    table.Headings = {"Cut-off %"};
    for (const char* side : {"front", "back"})
        for (const TValveEventName& name : ValveEventNames())
            table.Headings.push_back(std::string(name.Caption) + " " + side + " %");
    std::set<double> cutoffs;
    for (const TPointResult& point : points) cutoffs.insert(point.CutoffPercent);
    for (const double cutoff : cutoffs) {
        std::vector<std::string> row = {FormatPlain(cutoff)};
        try {
            const TValveGearFigures figures = WorkOutValveEvents(engine, cutoff, gear);
            for (const TSideValveEvents* side : {&figures.Front, &figures.Back})
                for (const TValveEventName& name : ValveEventNames())
                    row.push_back(FormatFixed((*side)[static_cast<std::size_t>(name.Event)].PistonPercent,
                                              kPistonDecimals));
        } catch (const InputProblemError& e) {
            row.push_back(MessageToUtf8(InputProblemText(e.Problem(), units)));
        } catch (const InputCheckError& e) {
            row.push_back(MessageToUtf8(e.what()));
        } catch (const ArithmeticFault& e) {
            row.push_back(MessageToUtf8(e.what()));
        }
        table.Rows.push_back(std::move(row));
    }
    return table;
}

TReportPoint PointPage(const TReportInput& input, const TPointResult& point) {
    TReportPoint page;
    page.Place = PlaceText(input.Engine, point.Speed, point.CutoffPercent, input.Units);
    page.Heading = "Operating point: " + page.Place;
    page.Conditions = PointHeadLines(input.Engine, point, input.TcoverC, input.Cb, input.Units);
    page.Ok = point.Status == TPointStatus::Ok;
    if (page.Ok) {
        page.Figures = PointFigureLines(input.Engine, point, input.Units);
        page.Further = PointFurtherLines(point, input.Units);
    } else {
        page.Fault = point.Status == TPointStatus::Fault ? MessageToUtf8(point.Message) : "not calculated";
    }
    page.Warnings = PointWarningLines(point);
    page.Card = point.Card;
    page.Plots = point.Plots;
    return page;
}

// The curve's table: a row per speed, the cut-off found and the figures there, or why
// there is none.
TReportTable EnvelopeTable(const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows, TUnitSystem units) {
    const bool loco = plan.Engine.Loco != 0;
    TReportTable table;
    table.Headings = {"Speed " + SpeedUnit(plan.Engine, units), "Cut-off %"};
    for (const TFigure figure : {TFigure::Ihp, TFigure::SteamRate, TFigure::Teff, TFigure::Stcons}) {
        if (figure == TFigure::Teff && !loco)
            continue;
        const TResultField& field = ResultField(figure);
        table.Headings.push_back(std::string(field.CaptionIn(units)) + " " + std::string(field.UnitIn(units)));
    }
    for (const TEnvelopeRow& row : rows) {
        std::vector<std::string> cells = {FormatPlain(ShownSpeed(row.Speed, plan.Engine, units))};
        if (row.Status != TEnvelopeStatus::Found) {
            cells.push_back((row.Status == TEnvelopeStatus::Fault ? "fault: " : "") + MessageToUtf8(row.Message));
            table.Rows.push_back(std::move(cells));
            continue;
        }
        cells.push_back(FormatReadable(row.Point.CutoffPercent));
        for (const TFigure figure : {TFigure::Ihp, TFigure::SteamRate, TFigure::Teff, TFigure::Stcons})
            if (figure != TFigure::Teff || loco)
                cells.push_back(FormatReadable(PointFigure(row.Point, figure, units)));
        table.Rows.push_back(std::move(cells));
    }
    return table;
}

// The faults of the map's points and of the curve's speeds, each named by its place.
std::vector<std::string> FaultList(const TReportInput& input) {
    std::vector<std::string> lines;
    for (const TPointNotice& notice : PointNotices(input.Map))
        if (!notice.Warning) {
            const TPointResult& point = input.Map[notice.Point];
            lines.push_back(MessageToUtf8(NoticeLine(
                PlaceText(input.Engine, point.Speed, point.CutoffPercent, input.Units), notice)));
        }
    for (const TEnvelopeRow& row : input.Envelope)
        if (row.Status == TEnvelopeStatus::Fault)
            lines.push_back("Boiler-limited curve, " + SpeedText(input.Engine, row.Speed, input.Units) + ": " +
                            MessageToUtf8(row.Message));
    return lines;
}

std::size_t PartsOf(std::size_t lines) {
    return (lines + kReportLinesPerPage - 1) / kReportLinesPerPage;
}

template <class Line>
std::vector<Line> PartOf(const std::vector<Line>& lines, std::size_t part) {
    const std::size_t from = std::min(lines.size(), part * kReportLinesPerPage);
    const std::size_t to = std::min(lines.size(), from + kReportLinesPerPage);
    return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(to)};
}

// The pages in order, and an entry of the contents for the first page of each part. A
// report of many points names them as one entry, so that the contents stay on page 1.
void PlanPages(TReport& report) {
    // A page, and the entry of the contents that names it (none when `entry` is empty).
    const auto add = [&report](TReportPageKind kind, const std::string& heading, std::size_t item,
                               const std::string& entry) {
        report.Pages.push_back({kind, heading, item});
        if (!entry.empty())
            report.Contents.push_back({entry, report.Pages.size()});
    };
    add(TReportPageKind::Engine, "The engine", 0, "The engine");
    const std::string events = "Valve events at each cut-off";
    if (!report.ValveEventsOnPageOne())
        for (std::size_t part = 0; part < PartsOf(report.ValveEvents.Rows.size()); ++part)
            add(TReportPageKind::ValveEvents, events, part, part == 0 ? events : std::string());
    const bool each = report.Points.size() <= kPointsListed;
    for (std::size_t i = 0; i < report.Points.size(); ++i) {
        const std::string& heading = report.Points[i].Heading;
        const std::string all = "Operating points (" + std::to_string(report.Points.size()) + ")";
        add(TReportPageKind::Point, heading, i, each ? heading : i == 0 ? all : std::string());
    }
    if (report.HasMap || report.HasEnvelope) {
        const std::string heading = report.HasMap ? "Performance map" : "Boiler-limited curve";
        add(TReportPageKind::Map, heading, 0, heading);
    }
    const std::string curve = "Boiler-limited curve: the cut-off at each speed";
    for (std::size_t part = 0; part < PartsOf(report.EnvelopeTable.Rows.size()); ++part)
        add(TReportPageKind::EnvelopeTable, curve, part, part == 0 ? curve : std::string());
    for (std::size_t part = 0; part < PartsOf(report.Faults.size()); ++part)
        add(TReportPageKind::Faults, "Faults", part, part == 0 ? "Faults" : std::string());
}

}  // namespace

std::vector<std::vector<std::string>> TReport::ValveEventRows(std::size_t part) const {
    return PartOf(ValveEvents.Rows, part);
}

std::vector<std::vector<std::string>> TReport::EnvelopeRows(std::size_t part) const {
    return PartOf(EnvelopeTable.Rows, part);
}

std::vector<std::string> TReport::FaultLines(std::size_t part) const {
    return PartOf(Faults, part);
}

TReport MakeReport(const TReportInput& input) {
    TReport report;
    report.EngineName = Latin1ToUtf8(RecordName(input.Engine));
    report.Title = input.Title.empty() ? "Engine report" : input.Title;
    report.Header = report.EngineName + " \u2014 " + report.Title;
    report.Units = input.Units;
    report.Paper = input.Paper;
    report.Provenance = {
        {"Program", input.Program + " " + input.Version, ""},
        {"Date", input.Date, ""},
        {"Steam table", input.SteamTable, ""},
        {"Record hash", RecordHash(input.Engine), "SHA-256 of the 200-byte record"},
        {"Units", input.Units == TUnitSystem::Metric ? "metric" : "imperial", ""},
    };
    report.Fields = FieldLines(input.Engine, input.Gear, input.Units);
    for (const std::string& warning : input.InputWarnings) report.InputWarnings.push_back(MessageToUtf8(warning));
    report.ValveEvents = ValveEventsTable(input.Engine, input.Gear, input.Points, input.Units);
    for (const TPointResult& point : input.Points) report.Points.push_back(PointPage(input, point));
    if (input.MapPlan) {
        report.HasMap = true;
        report.MapPlan = *input.MapPlan;
        report.Map = input.Map;
    }
    if (input.EnvelopePlan) {
        report.HasEnvelope = true;
        report.EnvelopePlan = *input.EnvelopePlan;
        report.Envelope = input.Envelope;
        report.EnvelopeTable = EnvelopeTable(report.EnvelopePlan, report.Envelope, input.Units);
    }
    report.Faults = FaultList(input);
    PlanPages(report);
    return report;
}
