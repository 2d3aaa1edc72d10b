// The charts of a performance map, built in one place for the window and the command
// line: one chart per figure against speed with a curve per cut-off, and indicator cards.
#pragma once

#include <QFont>
#include <QGraphicsItem>
#include <QList>
#include <QMargins>
#include <QPen>
#include <QPointF>
#include <QString>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "base/Units.h"
#include "sweep/Envelope.h"
#include "sweep/Sweep.h"

class QChart;
class QLineSeries;
class QScatterSeries;

// The title of a map's charts and exported drawings: the engine, the cover temperature and
// the blast coefficient as entered, e.g. "LMS Black Five 4-6-0 — cover 180 °C, blast
// coefficient 0.9". Numbers in charts use '.', as their axes do, in every locale.
QString MapTitle(const TSweepPlan& plan);
// The engine and the conditions as MapTitle names them, for any chart of the engine.
QString EngineConditions(const INDATA& engine, double tcoverC, double cb);

// The pens of a map's curves, one per cut-off of the plan in plan order: colours sampled
// evenly along a perceptual ramp (dark violet to yellow-green) in order of cut-off, so the
// smallest cut-off is darkest whatever the order typed, and equal cut-offs share a pen.
// Beyond 8 cut-offs neighbouring colours come close, and neighbours differ in dash too.
std::vector<QPen> CutoffPens(const std::vector<double>& cutoffPercent);

// The legend of a map chart, drawn as part of the chart, so that it is in every export:
// the title "Cut-off", an entry per curve in the curve's own pen, in as many columns as
// the chart's height needs, and the note about hollow markers when there are any. At the
// right edge, or below the plot in as many columns as the chart's width takes (a card's).
// It makes room for itself whenever the chart is resized.
class TMapLegend : public QGraphicsItem {
  public:
    struct TEntry {
        QString Label;
        QPen Pen;
        bool Hollow = false;   // a hollow marker rather than a line
        bool Heading = false;  // a title of the entries below it, in bold, with no line
    };
    enum class TPlace { Right, Bottom };

    // An empty title takes no row.
    TMapLegend(QChart& chart, std::vector<TEntry> entries, QString title = Title(),
               TPlace place = TPlace::Right);

    static QString Title() { return QStringLiteral("Cut-off"); }
    const std::vector<TEntry>& Entries() const { return m_entries; }
    // Where entry `i` is drawn, and where the title is, in the chart's coordinates.
    QRectF EntryRect(std::size_t i) const { return m_entryRects[i]; }
    QRectF TitleRect() const { return m_titleRect; }
    int Columns() const { return m_columns; }

    // Lays the entries out for the chart's size and sets the chart's right margin to fit.
    void Arrange();
    // One more entry at the end, laid out at once.
    void AddEntry(TEntry entry);

    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  private:
    QChart& m_chart;
    std::vector<TEntry> m_entries;
    QString m_title;
    QMargins m_baseMargins;
    QFont m_font;
    QColor m_textColor;
    std::vector<QRectF> m_entryRects;
    QRectF m_titleRect;
    QRectF m_bounds;
    int m_columns = 1;
    TPlace m_place = TPlace::Right;
};

// Points whose calculation carries the warning that the cylinders had not settled
// (ConvergenceWarning) are marked with a hollow marker over the curve, so that they are
// not read as steady figures; the legend's note says so.
bool Unsettled(const TPointResult& point);
// The hollow markers in `colour` at `at`, added to `chart` with its axes, if any; null
// when `at` is empty.
QScatterSeries* AddUnsettledMarks(QChart& chart, const QColor& colour, const QList<QPointF>& at);
// The legend's note about the hollow markers: "not settled (see the warnings)".
TMapLegend::TEntry UnsettledEntry();

// The figures a map is drawn for, in the order of the window's tabs.
enum class TMapFigure { Ihp, SteamRate, Efficiency, Mep, TractiveEffort, BlastPipe };

struct TMapFigureInfo {
    TMapFigure Figure;
    TFigure Field;      // the figure drawn
    const char* Title;  // the chart's title
    const char* Axis;   // the value axis' title, with its unit
    bool LocoOnly;      // no figure for a stationary engine
    // The title and axis title in metric units: "Indicated power", "Indicated power (kW)".
    const char* MetricTitle;
    const char* MetricAxis;

    const char* TitleIn(TUnitSystem units) const {
        return units == TUnitSystem::Metric ? MetricTitle : Title;
    }
    const char* AxisIn(TUnitSystem units) const { return units == TUnitSystem::Metric ? MetricAxis : Axis; }
};

// Every figure, in the order of TMapFigure.
const std::vector<TMapFigureInfo>& MapFigures();
// The figures drawn for this engine: tractive effort for locomotives only.
std::vector<TMapFigure> MapFiguresFor(const INDATA& engine);
const TMapFigureInfo& MapFigureInfo(TMapFigure figure);

// One curve of a map chart: the points of one cut-off that have the figure, with the
// index in the results of each. A point without it (faulted, or a figure that means
// nothing there) is not drawn and leaves a gap: the curve is drawn in pieces, each a line
// through neighbouring speeds. The fault list says what happened at a gap.
struct TMapCurve {
    std::vector<QLineSeries*> Pieces;  // in order of speed, each in the curve's pen
    double CutoffPercent = 0;
    std::vector<std::size_t> Points;      // along the pieces
    QScatterSeries* Unsettled = nullptr;  // the hollow markers of the curve, when it has any
    std::vector<std::size_t> UnsettledPoints;

    // The points of every piece, in order.
    QList<QPointF> Drawn() const;
};

struct TMapChart {
    TMapFigure Figure = TMapFigure::Ihp;
    QChart* Chart = nullptr;        // the caller's: deleted by it, or by the QChartView shown in
    std::vector<TMapCurve> Curves;  // one per cut-off of the plan
    TMapLegend* Legend = nullptr;   // the chart's: an entry per cut-off that has a curve
    QLineSeries* Supply = nullptr;  // the boiler-limited curve, when drawn over the chart
};

// A chart of one figure against speed, one curve per cut-off with a legend, axis titles
// with units, titled with the figure and, below it, MapTitle. The chart belongs to the caller.
// In metric the speeds (of a locomotive), the figures and the titles are metric.
TMapChart BuildMapChart(TMapFigure figure, const TSweepPlan& plan, const std::vector<TPointResult>& points,
                        TUnitSystem units = TUnitSystem::Imperial);

// The boiler-limited curve over a chart of BuildMapChart: the chart's figure at the cut-off
// found at each speed of `rows` (speeds without one are left out), in a thick dark
// dash-dotted line named "Steam supply <S> lb/h" with its legend entry; the value axis
// grows to take it in. Returns the curve, which belongs to the chart.
QLineSeries* AddSteamSupplyCurve(TMapChart& map, const TEnvelopePlan& plan,
                                 const std::vector<TEnvelopeRow>& rows,
                                 TUnitSystem units = TUnitSystem::Imperial);

// One indicator card to draw; several overlay one another.
struct TCardTrace {
    QString Label;  // in the legend, e.g. "45 mph, 25 %"
    std::shared_ptr<const TPointCard> Card;
};

// Indicator cards: pressure in psig (bar g in metric) against the stroke in percent from
// the front dead centre, the back of the piston mirrored, both sides of a card in one
// colour; the valve events marked and labelled.
std::unique_ptr<QChart> BuildCardChart(const std::vector<TCardTrace>& cards,
                                       TUnitSystem units = TUnitSystem::Imperial);

// The figure of a point in the words of a tooltip: speed, cut-off and the map's figures
// with the warnings about them, or the fault's message; the speed and figures in `units`.
QString PointSummary(const TSweepPlan& plan, const TPointResult& point,
                     TUnitSystem units = TUnitSystem::Imperial);

// Draws charts one below the other into a PNG or SVG file, by the file's extension; an
// SVG file carries `title` as its document title. A chart shown in a view is drawn at its
// size there; one that is not is laid out at `width` x `height`. Throws std::runtime_error
// naming the file when it cannot be written or its extension is neither ".png" nor ".svg".
void SaveCharts(const std::vector<QChart*>& charts, const std::filesystem::path& file, const QString& title,
                int width = 800, int height = 500);

// The IHP and steam-rate charts of a map, one below the other, into a PNG or SVG file,
// for a program without windows: a QApplication is made for the drawing when there is
// none, on the offscreen platform unless QT_QPA_PLATFORM names another. Throws as
// SaveCharts does.
void PlotMap(const TSweepPlan& plan, const std::vector<TPointResult>& points,
             const std::filesystem::path& file, TUnitSystem units = TUnitSystem::Imperial);

// A comparison of engines: the maps of several engines over the same speeds and
// cut-offs, one plan per engine that differ in the engine only.

// "A vs B vs C — cover 150 °C, blast coefficient 0.9"; the charts put the engines and
// the conditions on lines of their own.
QString CompareTitle(const std::vector<TSweepPlan>& plans);

// The colour of each of `count` engines: well apart, dark enough to read on white; at
// most kMaxPlottedEngines (PlotPlugin.h) differ.
std::vector<QColor> EngineColours(std::size_t count);
// The line style of each value (the cut-offs of a comparison, the speeds of a study), in
// the order given; equal values share one; at most kMaxPlottedCutoffs differ.
std::vector<Qt::PenStyle> LineStyles(const std::vector<double>& values);
// A curve's pen of that colour and style, 2 px wide.
QPen StyledPen(const QColor& colour, Qt::PenStyle style);
// The legend's sample of a line style that stands for no one curve, in dark grey.
QPen StyleSample(Qt::PenStyle style);
// The index of the first of each value that has a curve (`drawn`), in the order given: the
// legend's entries of a list of cut-offs or speeds, each once.
std::vector<std::size_t> FirstOfEachDrawn(const std::vector<double>& values, const std::vector<bool>& drawn);

struct TCompareChart {
    TMapFigure Figure = TMapFigure::Ihp;
    QChart* Chart = nullptr;                     // the caller's, as TMapChart's
    std::vector<std::vector<TMapCurve>> Curves;  // [engine][cut-off]
    TMapLegend* Legend = nullptr;
    QLineSeries* Supply = nullptr;  // the form's engine's boiler-limited curve, when drawn
};

// A chart of one figure against speed for every engine: each engine's curves in its own
// colour, one line style per cut-off, a legend by engine and by cut-off (those that have
// a curve), titled with the figure and CompareTitle. `maps[i]` are the points of `plans[i]`.
TCompareChart BuildCompareChart(TMapFigure figure, const std::vector<TSweepPlan>& plans,
                                const std::vector<std::vector<TPointResult>>& maps,
                                TUnitSystem units = TUnitSystem::Imperial);
// The boiler-limited curve of `plan` over a comparison chart, as over a map's chart.
QLineSeries* AddSteamSupplyCurve(TCompareChart& compare, const TEnvelopePlan& plan,
                                 const std::vector<TEnvelopeRow>& rows,
                                 TUnitSystem units = TUnitSystem::Imperial);

// The IHP and steam-rate comparison charts, one below the other, into a PNG or SVG
// file, as PlotMap draws a map's.
void PlotCompare(const std::vector<TSweepPlan>& plans, const std::vector<std::vector<TPointResult>>& maps,
                 const std::filesystem::path& file, TUnitSystem units = TUnitSystem::Imperial);

// The boiler-limited curve's charts: IHP, then the cut-off found, against speed, one point
// per speed that has a cut-off, titled with the supply and MapTitle; the chart belongs to
// the caller. PlotEnvelope draws both into a PNG or SVG file as PlotMap does.
QChart* BuildEnvelopeChart(bool cutoff, const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                           TUnitSystem units = TUnitSystem::Imperial);
void PlotEnvelope(const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                  const std::filesystem::path& file, TUnitSystem units = TUnitSystem::Imperial);
