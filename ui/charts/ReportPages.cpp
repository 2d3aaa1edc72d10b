// The report's pages of each kind: the engine, an operating point, the map's charts, and
// the tables that run over pages of their own.
#include <QChart>
#include <memory>

#include "base/Units.h"
#include "display/NumberFormat.h"
#include "ui/charts/CardChart.h"
#include "ui/charts/EnvelopeChart.h"
#include "ui/charts/MapChart.h"
#include "ui/charts/ReportPage.h"
#include "ui/forms/PlotModels.h"

namespace {

// The three detail plots of the point in a row, each drawn by its window's own plot.
void DrawPlots(TReportPainter& page, const TPointPlots& plots) {
    // Each plot fills its own image from the point's data, and the three images are laid on one
    // row under the pen.
    TValvePlot pressure;
    pressure.Plot(plots.Pressure);
    TFlowPlot flow;
    flow.Plot(plots.Flow);
    TFilmPlot film;
    film.Plot(plots.Film);
    const double gap = 10;
    // Two equal boxes take 29% of the width left after the two gaps, and the film box takes the
    // rest. On a 515 pt column, square = (515 − 20) × 0.29 ≈ 143.6, and the film box is about
    // 207.9 wide.
    const double square = (page.Width() - 2 * gap) * 0.29;
    const double top = page.Top() + kReportLine + 2;
    const QRectF pressureBox(page.Left(), top, square, square * 233 / 265);
    const QRectF flowBox(pressureBox.right() + gap, top, square, square * 233 / 265);
    const double filmWidth = page.Left() + page.Width() - flowBox.right() - gap;
    const QRectF filmBox(flowBox.right() + gap, top, filmWidth, filmWidth * 209 / 449);
    page.Pixels(pressure.Card, pressureBox);
    page.Caption("Pressure near front & back DC", pressureBox);
    page.Pixels(flow.FlowCard, flowBox);
    page.Caption("Steam admitted near front & back DC", flowBox);
    page.Pixels(film.ImFilm, filmBox);
    page.Caption("Water film, both strokes", filmBox);
    // The pressure box always ends lowest on the row: its height is about 0.255 of (width − 20),
    // while the film box's is about 0.195 of it.
    page.MoveTo(pressureBox.bottom() + kReportLine);
}

}  // namespace

void DrawEnginePage(TReportPainter& page, const TReport& report) {
    page.Heading(report.Title, 16);
    page.Heading(report.EngineName, 12);
    page.Heading("Contents", 10);
    std::vector<TReportLine> contents;
    for (const TContentsEntry& entry : report.Contents)
        contents.push_back({entry.Text, std::to_string(entry.Page), ""});
    // Lines leaves the pen where it was, so each column is followed by a MoveTo to its bottom plus
    // half a line. Without it, the next heading would be drawn over the column.
    page.MoveTo(page.Lines(contents, page.Left(), page.Width() * 0.75, page.Top()) + kReportLine / 2);
    page.Heading("Made by", 10);
    page.MoveTo(page.Lines(report.Provenance, page.Left(), page.Width(), page.Top(), true) + kReportLine / 2);
    page.Heading("Engine data", 10);
    page.MoveTo(page.Lines(report.Fields, page.Left(), page.Width() * 0.75, page.Top()) + kReportLine / 2);
    for (const std::string& warning : report.InputWarnings) page.Paragraph("Warning: " + warning);
    // The table is drawn here only when it has rows and the report places it on page one.
    if (!report.ValveEvents.Rows.empty() && report.ValveEventsOnPageOne()) {
        page.MoveTo(page.Top() + kReportLine / 2);
        page.Heading("Valve events: piston travel from each side's dead centre, % of the stroke", 10);
        page.Table(report.ValveEvents.Headings, report.ValveEvents.Rows);
    }
}

void DrawValveEventsPage(TReportPainter& page, const TReport& report, std::size_t part) {
    page.Paragraph("Piston travel from each side's dead centre, % of the stroke");
    page.MoveTo(page.Top() + kReportLine / 2);
    // `part` picks this page's rows, and the headings repeat on each part.
    page.Table(report.ValveEvents.Headings, report.ValveEventRows(part));
}

// Conditions and figures go on the left, and the card chart and further lines on the right. A
// point that failed shows only its conditions, its fault in bold and its notes.
void DrawPointPage(TReportPainter& page, const TReport& report, const TReportPoint& point) {
    const double top = page.Top();
    const double left = page.Width() * 0.46;
    double end = page.Lines(point.Conditions, page.Left(), left, top);
    if (!point.Ok) {
        page.MoveTo(end + kReportLine);
        page.Paragraph("Fault: " + point.Fault, 0, true);
        for (const std::string& warning : point.Warnings) page.Paragraph("Note: " + warning);
        return;
    }
    end = page.Lines(point.Figures, page.Left(), left, end + kReportLine / 2);
    // The right column starts 14 pt past the left one. On a 515 pt column, left = 236.9, so the
    // right column is 264.1 wide and the card box is 264.1 × 198.1.
    const double right = page.Left() + left + 14;
    const double rightWidth = page.Left() + page.Width() - right;
    double rightEnd = top;
    if (point.Card) {
        // The chart is built from a list of one entry, the point's place and its card. It is owned
        // here and deleted when the block ends, after Chart has drawn it.
        const std::unique_ptr<QChart> card(BuildCardChart({{QString::fromStdString(point.Place), point.Card}}, report.Units));
        const QRectF box(right, top, rightWidth, rightWidth * 0.75);
        page.Chart(*card, box);
        rightEnd = box.bottom() + kReportLine / 2;
    }
    rightEnd = page.Lines(point.Further, right, rightWidth, rightEnd);
    // The plots and warnings go below whichever column ends lower.
    page.MoveTo(std::max(end, rightEnd) + kReportLine);
    if (point.Plots)
        DrawPlots(page, *point.Plots);
    for (const std::string& warning : point.Warnings) page.Paragraph("Warning: " + warning);
}

void DrawMapPage(TReportPainter& page, const TReport& report) {
    // The room under the pen is split into two equal boxes, a line apart.
    const double height = (page.Bottom() - page.Top() - kReportLine) / 2;
    const QRectF upper(page.Left(), page.Top(), page.Width(), height);
    const QRectF lower(page.Left(), upper.bottom() + kReportLine, page.Width(), height);
    if (report.HasMap) {
        for (const auto& [figure, box] : {std::pair{TMapFigure::Ihp, upper}, std::pair{TMapFigure::SteamRate, lower}}) {
            TMapChart chart = BuildMapChart(figure, report.MapPlan, report.Map, report.Units);
            // The QChart is owned by `owned` and freed at the end of each pass, while `chart`
            // still points at it for the steam supply curve.
            const std::unique_ptr<QChart> owned(chart.Chart);
            if (report.HasEnvelope)
                AddSteamSupplyCurve(chart, report.EnvelopePlan, report.Envelope, report.Units);
            page.Chart(*owned, box);
        }
        return;
    }
    // Without a map, the two envelope charts fill the same boxes, with `cutoff` false above and
    // true below.
    for (const auto& [cutoff, box] : {std::pair{false, upper}, std::pair{true, lower}}) {
        const std::unique_ptr<QChart> chart(BuildEnvelopeChart(cutoff, report.EnvelopePlan, report.Envelope,
                                                               report.Units));
        page.Chart(*chart, box);
    }
}

void DrawEnvelopeTablePage(TReportPainter& page, const TReport& report, std::size_t part) {
    // The supply is stored in lb/h and converted to the report's units, with the unit text chosen
    // to match.
    const std::string supply = report.Units == TUnitSystem::Metric ? " kg/h" : " lb/h";
    page.Paragraph("Steam supply " +
                   FormatReadable(FromImperial(report.EnvelopePlan.SteamLbPerH, TQuantity::SteamFlow, report.Units)) +
                   supply);
    page.MoveTo(page.Top() + kReportLine / 2);
    page.Table(report.EnvelopeTable.Headings, report.EnvelopeRows(part));
}

void DrawFaultsPage(TReportPainter& page, const TReport& report, std::size_t part) {
    for (const std::string& line : report.FaultLines(part)) page.Paragraph(line);
}
