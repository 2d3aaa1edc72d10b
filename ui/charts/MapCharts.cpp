// Chart construction for performance maps and indicator cards, and their export as
// PNG or SVG, shared by the "Performance map" window and steamcard-cli.
#include "ui/charts/MapCharts.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QStringList>
#include <QSvgGenerator>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "base/Errors.h"
#include "base/FileAccess.h"
#include "base/Units.h"
#include "calc/Convergence.h"
#include "calc/ResultFields.h"
#include "display/NumberFormat.h"
#include "present/ShownPoint.h"
#include "ui/charts/DrawingApplication.h"
#include "ui/charts/PlotPlugin.h"
#include "ui/charts/QtText.h"

namespace {

// Each row pairs a map figure with the result field it plots, its imperial title and axis text, a
// flag that `MapFiguresFor` uses to keep the figure off engines whose Loco is 0 (set only for
// tractive effort), and its metric title and axis text. `MapFigureInfo` indexes this table by the
// enum's value, so the rows must stay in the order of `TMapFigure`.
const std::vector<TMapFigureInfo> kFigures = {
    {TMapFigure::Ihp, TFigure::Ihp, "Indicated horsepower", "IHP (hp)", false, "Indicated power",
     "Indicated power (kW)"},
    {TMapFigure::SteamRate, TFigure::SteamRate, "Steam rate", "Steam rate (lb per IHP-hour)", false,
     "Steam rate", "Steam rate (kg per indicated kWh)"},
    {TMapFigure::Efficiency, TFigure::Effy, "Indicated efficiency", "Efficiency (%)", false,
     "Indicated efficiency", "Efficiency (%)"},
    {TMapFigure::Mep, TFigure::Mep, "Mean effective pressure", "MEP (psi)", false, "Mean effective pressure",
     "MEP (bar)"},
    {TMapFigure::TractiveEffort, TFigure::Teff, "Indicated tractive effort", "Tractive effort (lb)", true,
     "Indicated tractive effort", "Tractive effort (kN)"},
    {TMapFigure::BlastPipe, TFigure::Bpress, "Blast-pipe pressure", "Blast-pipe pressure (psig)", false,
     "Blast-pipe pressure", "Blast-pipe pressure (kPa g)"},
};

// The speed axis' title: "Speed (mph)", in metric "Speed (km/h)".
QString SpeedAxisTitle(const INDATA& engine, TUnitSystem units) {
    return QStringLiteral("Speed (%1)").arg(QString::fromStdString(SpeedUnit(engine, units)));
}

// A speed as the axis shows it.
double SpeedIn(const INDATA& engine, double speed, TUnitSystem units) {
    return ShownValue(speed, SpeedQuantity(engine), units);
}

// "20000 lb/h", in metric "9071.8474 kg/h": the steam supply as the titles show it.
QString SupplyText(const TEnvelopePlan& plan, TUnitSystem units) {
    // The number goes through `ShownValue` and the unit through `UnitText` with the same quantity
    // and units, so figure and unit switch together between lb/h and kg/h.
    return QStringLiteral("%1 %2").arg(
        QString::fromStdString(FormatSlot(ShownValue(plan.SteamLbPerH, TQuantity::SteamFlow, units))),
        QString::fromLatin1(UnitText("lb/h", TQuantity::SteamFlow, units).data()));
}

// In the display number format, as the forms show figures.
QString Number(double value) {
    // NaN and infinities print as "n/a" rather than going through the display format.
    return std::isfinite(value) ? QString::fromStdString(FormatDisplay(value)) : QStringLiteral("n/a");
}

// A value axis over [low, high] with round ticks; a flat or empty range is widened so
// that its one value sits inside the chart rather than on its edge.
QValueAxis* Axis(const QString& title, double low, double high) {
    // The negated test also catches NaN and a `TSpan` that took no value (Low +inf, High -inf);
    // either falls back to [0, 1].
    if (!(low <= high)) {
        low = 0;
        high = 1;
    }
    if (low == high) {
        // Zero widens to [-1, 1]. Any other value widens by a tenth of its size: 50 gives [45,
        // 55], and -20 gives [-22, -18].
        const double margin = low == 0 ? 1 : std::fabs(low) * 0.1;
        low -= margin;
        high += margin;
    }
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(low, high);
    // Rounding to nice ticks can push the bounds beyond [low, high], never inside them.
    axis->applyNiceNumbers();
    return axis;
}

// Attaches the axes to every series of the chart.
void AddAxes(QChart& chart, QValueAxis* x, QValueAxis* y) {
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    // Only series already in the chart are attached here. A series added later must attach itself
    // to `chart.axes()`, as `AddUnsettledMarks` and `AddSupplyCurve` do.
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

// Scales the ratio by the card's po, converts with `kPsiPerMpa`, then subtracts `kAtmospherePsi`
// to give gauge psi. A ratio whose absolute result equals `kAtmospherePsi` reads 0.
double Psig(const TPointCard& card, double pressureRatio) {
    return pressureRatio * card.po * kPsiPerMpa - kAtmospherePsi;
}

// The pressure ratio at piston position x on one stroke of a side: rows `first` to
// `last` of that side's revolution, along which the piston moves one way.
double RatioAt(const std::array<double, kDegRows>& xi, const std::array<double, kDegRows>& pr, int first,
               int last, double x) {
    // Walks adjacent row pairs from `first` towards `last`, in either direction. It reads both
    // `xi[first]` and `xi[last]`, so both must be valid rows.
    const int step = first < last ? 1 : -1;
    for (int i = first; i != last; i += step) {
        const double x0 = xi[i], x1 = xi[i + step];
        if ((x0 <= x && x <= x1) || (x1 <= x && x <= x0)) {
            // Linear interpolation within the bracketing pair. With x0 = 0.2, x1 = 0.4 and x =
            // 0.3, t = 0.5 and the ratio lies halfway between the two rows. A zero-length pair
            // takes the first row's ratio.
            const double t = x1 == x0 ? 0 : (x - x0) / (x1 - x0);
            return pr[i] + t * (pr[i + step] - pr[i]);
        }
    }
    // Outside the stroke (an event beyond a dead centre): the nearer end.
    return std::fabs(x - xi[first]) < std::fabs(x - xi[last]) ? pr[first] : pr[last];
}

// A valve event as the indicator card marks it. `BuildCardChart` looks up an outward-stroke event
// on rows 0 to 180 and any other on rows 180 to 360.
struct TEventKind {
    const char* Label;
    QScatterSeries::MarkerShape Shape;
    bool OutwardStroke;  // cut-off and release fall on the stroke away from the dead centre
};

// The ramp of the curves' colours: nine even steps of a perceptually uniform ramp from
// dark violet through blue and green to yellow; its palest end is left out, being hard to
// see on white.
constexpr QRgb kRamp[] = {0x440154, 0x472D7B, 0x3B528B, 0x2C728E, 0x21908C,
                          0x27AD81, 0x5DC863, 0xAADC32, 0xFDE725};
// `RampColour` scales t by 8 steps, so 0.875 lands exactly on the eighth colour and the last
// yellow entry is never used for cut-off curves.
constexpr double kRampEnd = 0.875;  // of the ramp used: up to the yellow-green step
// Neighbouring colours are told apart well up to this many curves; beyond it the
// neighbours differ in dash as well.
constexpr std::size_t kSolidCurves = 8;
// With more than `kSolidCurves` distinct cut-offs, curves cycle through these by rank: ranks 0, 4
// and 8 are solid, and ranks 1 and 5 are dashed.
constexpr Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};

// Clamps t to [0, 1] and scales it to a position between the nine colours, then mixes the two
// neighbours channel by channel and rounds. t = 0.5 gives position 4 with fraction 0, exactly
// 0x21908C.
QColor RampColour(double t) {
    const double at = std::clamp(t, 0.0, 1.0) * (std::size(kRamp) - 1);
    // The index is capped at 7 so that `i + 1` stays in range. At t = 1 this gives i = 7 and f =
    // 1, which is exactly the last colour.
    const std::size_t i = std::min(static_cast<std::size_t>(at), std::size(kRamp) - 2);
    const double f = at - static_cast<double>(i);
    const QColor a(kRamp[i]), b(kRamp[i + 1]);
    const auto mix = [f](int x, int y) { return static_cast<int>(std::lround(x + f * (y - x))); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// The legend's measures, in pixels.
constexpr qreal kSampleWidth = 26;  // the line drawn for an entry
constexpr qreal kLabelGap = 6;      // between the line and the label
constexpr qreal kColumnGap = 14;
constexpr qreal kRowGap = 3;
constexpr qreal kPlotGap = 10;  // between the plot's labels and the legend
// The hollow marker of a point whose cylinders had not settled: wider than a curve's dots.
constexpr qreal kHollowSize = 10;
constexpr qreal kHollowPen = 2;
// The samples of the legend's entries that stand for no one curve: a line style, the
// hollow marker.
const QColor kSampleColour(0x40, 0x40, 0x40);

// The order (admission, cut-off, release, compression) must match the front and back event arrays
// in `BuildCardChart`. The count of entries sets how many scatter series each card gets.
constexpr TEventKind kEvents[] = {{"admission", QScatterSeries::MarkerShapeCircle, false},
                                  {"cut-off", QScatterSeries::MarkerShapeRectangle, true},
                                  {"release", QScatterSeries::MarkerShapeTriangle, true},
                                  {"compression", QScatterSeries::MarkerShapeStar, false}};

}  // namespace

// The line under each chart's figure title. Both numbers are written with `FormatSlot`, so the
// cover temperature and blast coefficient show every digit as typed.
QString EngineConditions(const INDATA& engine, double tcoverC, double cb) {
    return QStringLiteral("%1 — cover %2 °C, blast coefficient %3")
        .arg(ToQt(RecordName(engine)), QString::fromStdString(FormatSlot(tcoverC)),
             QString::fromStdString(FormatSlot(cb)));
}

QString MapTitle(const TSweepPlan& plan) {
    return EngineConditions(plan.Engine, plan.TcoverC, plan.Cb);
}

// Returns one pen per input cut-off, in input order. Colour and dash come from the value's rank
// among the distinct cut-offs, so equal cut-offs share a pen and the ramp runs from lowest to
// highest whatever the input order.
std::vector<QPen> CutoffPens(const std::vector<double>& cutoffPercent) {
    std::vector<double> sorted = cutoffPercent;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Duplicates are removed before counting, so {25, 25, 40} gives n = 2.
    const std::size_t n = sorted.size();
    std::vector<QPen> pens;
    for (const double cutoff : cutoffPercent) {
        const auto rank =
            static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), cutoff) - sorted.begin());
        // With {40, 15, 25}: 15 has rank 0 and t = 0, 25 has rank 1 and t = 0.4375, and 40 has
        // rank 2 and t = 0.875. A lone cut-off takes the middle, 0.4375.
        const double t =
            n == 1 ? kRampEnd / 2 : kRampEnd * static_cast<double>(rank) / static_cast<double>(n - 1);
        QPen pen(RampColour(t), 2);
        // Up to eight distinct cut-offs all draw solid. From nine on, dashes cycle by rank so that
        // close colours also differ in line style.
        pen.setStyle(n > kSolidCurves ? kDashes[rank % std::size(kDashes)] : Qt::SolidLine);
        pens.push_back(pen);
    }
    return pens;
}

// The legend is a child item of the chart, so the chart deletes it along with itself. The chart's
// margins at construction are kept as the base to which every `Arrange` adds the legend's room.
TMapLegend::TMapLegend(QChart& chart, std::vector<TEntry> entries, QString title, TPlace place)
    : QGraphicsItem(&chart),
      m_chart(chart),
      m_entries(std::move(entries)),
      m_title(std::move(title)),
      m_baseMargins(chart.margins()),
      m_font(chart.legend()->font()),
      m_textColor(chart.legend()->labelColor()),
      m_place(place) {
    // The chart's own legend has one column that loses what does not fit: this one stands in.
    chart.legend()->hide();
    // Every resize of the chart lays the legend out again. The chart is the connection's context,
    // so the connection ends with the chart.
    QObject::connect(&chart, &QGraphicsWidget::geometryChanged, &chart, [this] { Arrange(); });
    // Before the chart has a size, this returns early and the first `geometryChanged` does the
    // work.
    Arrange();
}

// `paint` takes each entry's rectangle from `m_entryRects`, so any change to the entries must be
// followed by `Arrange`.
void TMapLegend::AddEntry(TEntry entry) {
    m_entries.push_back(std::move(entry));
    Arrange();
}

// Measures a row from the font height plus gap, and a column from the sample, gap and widest
// label. It then picks a grid, places the rectangles and widens the chart's margin on the legend's
// side so the plot gives way to it.
void TMapLegend::Arrange() {
    const QSizeF size = m_chart.size();
    const QFontMetricsF metrics(m_font);
    const qreal row = metrics.height() + kRowGap;
    qreal labelWidth = 0;
    for (const TEntry& entry : m_entries)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(entry.Label));
    const qreal column = kSampleWidth + kLabelGap + labelWidth + kColumnGap;
    QFont bold = m_font;
    bold.setBold(true);
    // With no title there is no empty row above the entries.
    const qreal titleRow = m_title.isEmpty() ? 0 : row;
    const auto count = static_cast<int>(m_entries.size());
    if (size.width() <= 0 || size.height() <= 0)
        return;  // not laid out yet

    qreal left = 0, top = 0, width = 0;
    int rows = 1;
    QMargins margins = m_baseMargins;
    if (m_place == TPlace::Bottom) {
        // Under the plot, as many columns as the chart's width takes: every label whole.
        const qreal across = size.width() - m_baseMargins.left() - m_baseMargins.right();
        // Example: chart width 800 with margins of 10 leaves 780. With a 100 px widest label a
        // column is 26 + 6 + 100 + 14 = 146, which gives 5 columns. Seven entries then take 2
        // rows.
        m_columns = std::clamp(static_cast<int>(across / column), 1, std::max(1, count));
        rows = std::max(1, (count + m_columns - 1) / m_columns);
        // The legend is at least as wide as its bold title.
        width = std::max(m_columns * column, QFontMetricsF(bold).horizontalAdvance(m_title) + kColumnGap);
        left = m_baseMargins.left();
        // Bottom-anchored: the title row and entry rows end at the base bottom margin.
        top = size.height() - m_baseMargins.bottom() - titleRow - row * rows;
        // Computed from the base margins, never from the current ones, so repeated layouts do not
        // pile up extra room.
        margins.setBottom(m_baseMargins.bottom() +
                          static_cast<int>(std::ceil(titleRow + row * rows + kPlotGap)));
    } else {
        // Below the chart's title, down to its bottom margin: as many rows as fit there.
        QTextDocument title;
        title.setDefaultFont(m_chart.titleFont());
        title.setHtml(m_chart.title());
        top = m_baseMargins.top() + title.size().height();
        const qreal height = size.height() - m_baseMargins.bottom() - top - titleRow;
        if (height <= 0)
            return;
        // Rows that fit in the height left below the title, never fewer than one.
        const int fitting = std::max(1, static_cast<int>(height / row));
        // At most half the chart's width: in a window too small for every row, the last rows
        // are cut off rather than the plot.
        const int widest = std::max(1, static_cast<int>(size.width() / 2 / column));
        // Columns are enough to hold every entry in the fitting rows, capped at half the chart's
        // width. For example, 20 entries with 8 rows fitting want 3 columns; if only 2 fit in half
        // the width, the legend takes 10 rows and the lower ones fall off the chart.
        m_columns = std::clamp((count + fitting - 1) / fitting, 1, widest);
        rows = std::max(1, (count + m_columns - 1) / m_columns);
        width = std::max(m_columns * column, QFontMetricsF(bold).horizontalAdvance(m_title) + kColumnGap);
        // Right-aligned against the base right margin.
        left = size.width() - m_baseMargins.right() - width;
        margins.setRight(m_baseMargins.right() + static_cast<int>(std::ceil(width + kPlotGap)));
    }
    // QGraphicsItem must be told before a change to the area it paints, so the old area is
    // repainted.
    prepareGeometryChange();
    m_titleRect = QRectF(left, top, width, titleRow);
    m_entryRects.clear();
    for (int i = 0; i < count; ++i)
        m_entryRects.emplace_back(left + (i / rows) * column, top + titleRow + row * (i % rows), column, row);
    m_bounds = QRectF(left, top, width, titleRow + row * rows);
    if (margins != m_chart.margins())
        m_chart.setMargins(margins);
}

// Draws the bold title, then each entry: a heading as bold text alone, a hollow entry as a
// white-filled ring, and any other as a line sample with a dot, each followed by its label. The
// painter's state is saved and restored around the drawing.
void TMapLegend::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    QFont bold = m_font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(m_textColor);
    painter->drawText(m_titleRect, Qt::AlignLeft | Qt::AlignVCenter, m_title);
    painter->setFont(m_font);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const TEntry& entry = m_entries[i];
        const QRectF& rect = m_entryRects[i];
        // Headings, such as the comparison's "Cut-off" row, have no sample and start at the
        // rectangle's left edge.
        if (entry.Heading) {
            painter->setFont(bold);
            painter->setPen(m_textColor);
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, entry.Label);
            painter->setFont(m_font);
            continue;
        }
        const QPointF middle(rect.left() + kSampleWidth / 2, rect.center().y());
        // Matches the scatter marks of `AddUnsettledMarks`: the same size, the same ring width and
        // a white fill.
        if (entry.Hollow) {
            painter->setPen(QPen(entry.Pen.color(), kHollowPen));
            painter->setBrush(Qt::white);
            painter->drawEllipse(middle, kHollowSize / 2, kHollowSize / 2);
        } else {
            painter->setPen(entry.Pen);
            painter->drawLine(QPointF(rect.left(), middle.y()),
                              QPointF(rect.left() + kSampleWidth, middle.y()));
            painter->setPen(Qt::NoPen);
            painter->setBrush(entry.Pen.color());
            painter->drawEllipse(middle, 3, 3);  // the curve's points are marked
        }
        painter->setPen(m_textColor);
        painter->drawText(QRectF(rect.left() + kSampleWidth + kLabelGap, rect.top(),
                                 rect.width() - kSampleWidth - kLabelGap, rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, entry.Label);
    }
    painter->restore();
}

const std::vector<TMapFigureInfo>& MapFigures() {
    return kFigures;
}

const TMapFigureInfo& MapFigureInfo(TMapFigure figure) {
    // No bounds check: the enum's value is taken as the row of `kFigures`.
    return kFigures[static_cast<std::size_t>(figure)];
}

// Keeps the table's order, leaving out the flagged figures when `engine.Loco` is 0.
std::vector<TMapFigure> MapFiguresFor(const INDATA& engine) {
    std::vector<TMapFigure> figures;
    for (const TMapFigureInfo& info : kFigures)
        if (!info.LocoOnly || engine.Loco != 0)
            figures.push_back(info.Figure);
    return figures;
}

// True as soon as one warning is a convergence warning. An empty warning list gives false.
bool Unsettled(const TPointResult& point) {
    return std::any_of(point.Warnings.begin(), point.Warnings.end(),
                       [](const std::string& warning) { return IsConvergenceWarning(warning); });
}

// Returns null when there are no points, and callers use that to decide whether the legend needs
// the "not settled" note. Otherwise the marks are white-filled rings in the curve's colour, sized
// above the curve's dots.
QScatterSeries* AddUnsettledMarks(QChart& chart, const QColor& colour, const QList<QPointF>& at) {
    if (at.isEmpty())
        return nullptr;
    auto* marks = new QScatterSeries;
    marks->setName(UnsettledEntry().Label);
    marks->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    marks->setMarkerSize(kHollowSize);
    marks->setPen(QPen(colour, kHollowPen));
    marks->setBrush(Qt::white);
    marks->append(at);
    chart.addSeries(marks);
    // Attaches whatever axes exist now. When none exist yet, as in `AddCurve`, the later `AddAxes`
    // attaches them, since it walks every series in the chart.
    for (QAbstractAxis* axis : chart.axes()) marks->attachAxis(axis);
    return marks;
}

TMapLegend::TEntry UnsettledEntry() {
    // The true third field makes this entry hollow, which is how `AddSupplyCurve` recognises an
    // existing note.
    return {QStringLiteral("not settled (see the warnings)"), QPen(kSampleColour), true};
}

// The pieces' points in order, joined into one list across the gaps.
QList<QPointF> TMapCurve::Drawn() const {
    QList<QPointF> drawn;
    for (const QLineSeries* piece : Pieces) drawn.append(piece->points());
    return drawn;
}

namespace {

// Where figures and speeds of the curves reach.
struct TSpan {
    // Starts inverted so the first `Take` sets both ends. A span that takes nothing stays
    // inverted, and `Axis` turns it into [0, 1].
    double Low = std::numeric_limits<double>::infinity();
    double High = -std::numeric_limits<double>::infinity();
    void Take(double value) {
        Low = std::min(Low, value);
        High = std::max(High, value);
    }
};

// The curve of points first, first + step, ... of `points` in `pen`, added to `chart`: a
// piece per run of points that have the figure, the hollow markers after them.
TMapCurve AddCurve(QChart& chart, const QString& name, const QPen& pen, const INDATA& engine,
                   const std::vector<TPointResult>& points, std::size_t first, std::size_t step,
                   TFigure shown, TUnitSystem units, TSpan& figures, TSpan& speeds) {
    // The sweep's results interleave the cut-offs: with 3 cut-offs, cut-off 1 owns points 1, 4, 7
    // and so on.
    TMapCurve curve;
    QLineSeries* piece = nullptr;
    QList<QPointF> unsettled;
    for (std::size_t i = first; i < points.size(); i += step) {
        const TPointResult& point = points[i];
        const double speed = SpeedIn(engine, point.Speed, units);
        // Every point's speed widens the speed axis, even a failed one, so the axis covers the
        // whole sweep.
        speeds.Take(speed);
        const double value = PointFigure(point, shown, units);
        // A failed point or a non-finite figure ends the current piece, so the line is not drawn
        // across it.
        if (point.Status != TPointStatus::Ok || !std::isfinite(value)) {
            piece = nullptr;  // a gap
            continue;
        }
        // A new series starts each run of good points, all sharing one name and pen.
        if (piece == nullptr) {
            piece = new QLineSeries;
            piece->setName(name);
            piece->setPen(pen);
            piece->setPointsVisible(true);
            chart.addSeries(piece);
            curve.Pieces.push_back(piece);
        }
        piece->append(speed, value);
        // Indices into `points`, not positions within the curve.
        curve.Points.push_back(i);
        figures.Take(value);
        if (Unsettled(point)) {
            unsettled.append(QPointF(speed, value));
            curve.UnsettledPoints.push_back(i);
        }
    }
    // The rings are added after all the pieces.
    curve.Unsettled = AddUnsettledMarks(chart, pen.color(), unsettled);
    return curve;
}

}  // namespace

// Builds one curve per cut-off in plan order, tracking the ranges of speed and figure as it goes,
// then adds the axes from those ranges and the custom legend. Only cut-offs with at least one
// drawn point get a legend entry, and one "not settled" note follows if any curve had rings. The
// caller owns `map.Chart`, and the chart owns the legend.
TMapChart BuildMapChart(TMapFigure figure, const TSweepPlan& plan, const std::vector<TPointResult>& points,
                        TUnitSystem units) {
    const TMapFigureInfo& info = MapFigureInfo(figure);
    TMapChart map;
    map.Figure = figure;
    map.Chart = new QChart;
    // The figure title sits over the escaped conditions line, so characters in an engine's name
    // are not read as HTML.
    map.Chart->setTitle(QStringLiteral("<div align=\"center\">%1<br>%2</div>")
                            .arg(QString::fromLatin1(info.TitleIn(units)), MapTitle(plan).toHtmlEscaped()));
    const std::vector<QPen> pens = CutoffPens(plan.CutoffPercent);
    std::vector<TMapLegend::TEntry> entries;
    bool unsettled = false;
    TSpan figures, speeds;
    const std::size_t cutoffs = plan.CutoffPercent.size();
    for (std::size_t c = 0; c < cutoffs; ++c) {
        // The cut-off as typed, every digit: two curves never share a name.
        const QString name =
            QStringLiteral("%1 %").arg(QString::fromStdString(FormatSlot(plan.CutoffPercent[c])));
        TMapCurve curve = AddCurve(*map.Chart, name, pens[c], plan.Engine, points, c, cutoffs, info.Field,
                                   units, figures, speeds);
        curve.CutoffPercent = plan.CutoffPercent[c];
        if (!curve.Points.empty())
            entries.push_back({name, pens[c]});
        unsettled = unsettled || curve.Unsettled != nullptr;
        map.Curves.push_back(std::move(curve));
    }
    if (unsettled)
        entries.push_back(UnsettledEntry());
    AddAxes(*map.Chart, Axis(SpeedAxisTitle(plan.Engine, units), speeds.Low, speeds.High),
            Axis(QString::fromLatin1(info.AxisIn(units)), figures.Low, figures.High));
    map.Legend = new TMapLegend(*map.Chart, std::move(entries));
    return map;
}

namespace {

// The points of the boiler-limited curve of `rows` with a cut-off, the figure `shown` (the
// cut-off found when none) against speed, onto `series`; returns those of them whose
// cylinders had not settled.
QList<QPointF> AddEnvelopePoints(QLineSeries& series, const TEnvelopePlan& plan,
                                 const std::vector<TEnvelopeRow>& rows, std::optional<TFigure> shown,
                                 TUnitSystem units) {
    // Rows not `Found` or with a non-finite value are skipped without touching the speed range;
    // `BuildEnvelopeChart` takes speeds from all rows itself.
    QList<QPointF> unsettled;
    for (const TEnvelopeRow& row : rows) {
        // With no figure the curve plots the cut-off found at each speed.
        const double value = shown ? PointFigure(row.Point, *shown, units) : row.Point.CutoffPercent;
        if (row.Status != TEnvelopeStatus::Found || !std::isfinite(value))
            continue;
        const QPointF at(SpeedIn(plan.Engine, row.Speed, units), value);
        series.append(at);
        if (Unsettled(row.Point))
            unsettled.append(at);
    }
    return unsettled;
}

// The curve over `chart` of figure `figure`, with its entry at the end of `legend`.
QLineSeries* AddSupplyCurve(QChart& chart, TMapLegend& legend, TMapFigure figure, const TEnvelopePlan& plan,
                            const std::vector<TEnvelopeRow>& rows, TUnitSystem units) {
    // Must be called after the axes exist, since the series attaches to `chart.axes()`. Only the
    // vertical axis is widened to the curve; its speeds are not checked against the horizontal
    // axis.
    const TFigure shown = MapFigureInfo(figure).Field;
    auto* series = new QLineSeries;
    series->setName(QStringLiteral("Steam supply %1").arg(SupplyText(plan, units)));
    QPen pen(QColor(20, 20, 20), 3, Qt::DashDotLine);
    series->setPen(pen);
    series->setPointsVisible(true);
    const QList<QPointF> unsettled = AddEnvelopePoints(*series, plan, rows, shown, units);
    chart.addSeries(series);
    for (QAbstractAxis* axis : chart.axes()) series->attachAxis(axis);
    const QList<QAbstractAxis*> values = chart.axes(Qt::Vertical);
    TSpan figures;
    for (const QPointF& at : series->points()) figures.Take(at.y());
    if (auto* y = values.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(values.front());
        y != nullptr && series->count() > 0 && (figures.Low < y->min() || figures.High > y->max())) {
        y->setRange(std::min(figures.Low, y->min()), std::max(figures.High, y->max()));
        y->applyNiceNumbers();
    }
    legend.AddEntry({series->name(), pen, false});
    if (AddUnsettledMarks(chart, pen.color(), unsettled) != nullptr) {
        // The map may already carry the note from its own curves, and a second one would repeat
        // it.
        const auto noted = std::any_of(legend.Entries().begin(), legend.Entries().end(),
                                       [](const TMapLegend::TEntry& entry) { return entry.Hollow; });
        if (!noted)
            legend.AddEntry(UnsettledEntry());
    }
    return series;
}

}  // namespace

QLineSeries* AddSteamSupplyCurve(TMapChart& map, const TEnvelopePlan& plan,
                                 const std::vector<TEnvelopeRow>& rows, TUnitSystem units) {
    // The series is kept in `map.Supply` as well as returned.
    map.Supply = AddSupplyCurve(*map.Chart, *map.Legend, map.Figure, plan, rows, units);
    return map.Supply;
}

QLineSeries* AddSteamSupplyCurve(TCompareChart& compare, const TEnvelopePlan& plan,
                                 const std::vector<TEnvelopeRow>& rows, TUnitSystem units) {
    compare.Supply = AddSupplyCurve(*compare.Chart, *compare.Legend, compare.Figure, plan, rows, units);
    return compare.Supply;
}

// Each trace adds a front and a back pressure line in one colour, plus four event scatter series.
// Pressures go through `FromImperial`, and the vertical range follows every pressure drawn. Only
// the first card's front events carry labels. The custom legend at the bottom lists one entry per
// card.
std::unique_ptr<QChart> BuildCardChart(const std::vector<TCardTrace>& cards, TUnitSystem units) {
    const auto pressure = [units](const TPointCard& card, double ratio) {
        return FromImperial(Psig(card, ratio), TQuantity::GaugePressure, units);
    };
    auto chart = std::make_unique<QChart>();
    chart->setTitle(QStringLiteral("Indicator card"));
    // Starts inverted, like `TSpan`, and is widened by every pressure of every card.
    double low = std::numeric_limits<double>::infinity(), high = -low;

    // The valve events of the first card are labelled on its front; the back's and further
    // cards' are marked alike.
    const auto eventSeries = [](const TEventKind& kind, bool labelled) {
        auto* series = new QScatterSeries;
        series->setName(QString::fromLatin1(kind.Label));
        series->setMarkerShape(kind.Shape);
        series->setMarkerSize(8);
        series->setPointLabelsFormat(QString::fromLatin1(kind.Label));
        series->setPointLabelsVisible(labelled);
        series->setPointLabelsClipping(false);  // an event at a dead centre keeps its whole label
        return series;
    };
    std::vector<QScatterSeries*> events;
    std::vector<TMapLegend::TEntry> entries;
    for (const TCardTrace& trace : cards) {
        const TPointCard& card = *trace.Card;
        auto* front = new QLineSeries;
        auto* back = new QLineSeries;
        front->setName(trace.Label);
        // The back of the piston mirrored, so both share one axis from the front dead centre.
        for (int i = 0; i < kDegRows; ++i) {
            const double pf = pressure(card, card.FrontPr[i]), pb = pressure(card, card.BackPr[i]);
            front->append(card.FrontXi[i] * 100, pf);
            // Mirroring: a back position of 0.25 is drawn at 75 % of the stroke, and the same
            // position on the front at 25 %.
            back->append((1 - card.BackXi[i]) * 100, pb);
            low = std::min({low, pf, pb});
            high = std::max({high, pf, pb});
        }
        chart->addSeries(front);
        chart->addSeries(back);
        back->setColor(front->color());
        // Only the front line stands for the card in the chart's own legend.
        chart->legend()->markers(back).front()->setVisible(false);
        entries.push_back({trace.Label, QPen(front->color(), 2)});

        // True only for the first trace, because events are added per card.
        const bool first = events.empty();
        for (const TEventKind& kind : kEvents) events.push_back(eventSeries(kind, first));
        // The four series just added for this card, in `kEvents` order.
        QScatterSeries** marks = &events[events.size() - std::size(kEvents)];
        const double frontEvents[] = {card.XadmF, card.XcutF, card.XrelF, card.XcomF};
        const double backEvents[] = {card.XadmB, card.XcutB, card.XrelB, card.XcomB};
        for (std::size_t e = 0; e < std::size(kEvents); ++e) {
            // Outward events are found on the first half-revolution's rows (0 to 180), the others
            // on rows 180 to 360.
            const int from = kEvents[e].OutwardStroke ? 0 : 180;
            const int to = kEvents[e].OutwardStroke ? 180 : 360;
            marks[e]->setColor(front->color());  // the shape tells the event, the colour the card
            marks[e]->append(frontEvents[e] * 100,
                             pressure(card, RatioAt(card.FrontXi, card.FrontPr, from, to, frontEvents[e])));
            marks[e]->append((1 - backEvents[e]) * 100,
                             pressure(card, RatioAt(card.BackXi, card.BackPr, from, to, backEvents[e])));
        }
    }
    for (QScatterSeries* series : events) {
        chart->addSeries(series);
        chart->legend()->markers(series).front()->setVisible(false);  // the labels say it
        // The front's event is labelled, the back's has the same marker: two labels of one
        // event close together on the mirrored stroke would run together.
        if (series->pointLabelsVisible())
            series->setPointConfiguration(1, QXYSeries::PointConfiguration::LabelVisibility, false);
    }
    // The stroke axis is fixed at 0 to 100 %, and pressure follows the span of all cards.
    AddAxes(*chart, Axis(QStringLiteral("Stroke (%)"), 0, 100),
            Axis(QStringLiteral("Pressure (%1)")
                     .arg(QString::fromLatin1(UnitText("psig", TQuantity::GaugePressure, units).data())),
                 low, high));
    // Below the card, every label whole however narrow the view.
    new TMapLegend(*chart, std::move(entries), QString(), TMapLegend::TPlace::Bottom);
    return chart;
}

// Starts with the point's speed and cut-off. A fault adds its message and a cancelled point adds
// "not calculated", each returning there. Otherwise it adds one line per figure the engine shows,
// the pass count, and each warning.
QString PointSummary(const TSweepPlan& plan, const TPointResult& point, TUnitSystem units) {
    const QString unit = QString::fromStdString(SpeedUnit(plan.Engine, units));
    QString text =
        QStringLiteral("%1 %2, cut-off %3 %")
            .arg(Number(SpeedIn(plan.Engine, point.Speed, units)), unit, Number(point.CutoffPercent));
    if (point.Status == TPointStatus::Fault)
        return text + QStringLiteral("\nfault: ") + ToQt(point.Message);
    if (point.Status == TPointStatus::Cancelled)
        return text + QStringLiteral("\nnot calculated");
    for (const TMapFigure figure : MapFiguresFor(plan.Engine)) {
        const TMapFigureInfo& info = MapFigureInfo(figure);
        text +=
            QStringLiteral("\n%1: %2")
                .arg(QString::fromLatin1(info.AxisIn(units)), Number(PointFigure(point, info.Field, units)));
    }
    text += QStringLiteral("\npasses: %1").arg(point.Passes);
    for (const std::string& warning : point.Warnings) text += QStringLiteral("\nwarning: ") + ToQt(warning);
    return text;
}

// Stacks the charts top to bottom into one PNG or SVG. The image is as wide as the widest chart
// and as tall as their heights summed: two 800 × 600 charts give 800 × 1200. Only the exact
// extensions .png, .PNG, .svg and .SVG are accepted. A chart already in a scene keeps its size;
// the others are given `width` × `height`.
void SaveCharts(const std::vector<QChart*>& charts, const std::filesystem::path& file, const QString& title,
                int width, int height) {
    const QString name = QString::fromStdString(file.string());
    const std::string extension = file.extension().string();
    const bool svg = extension == ".svg" || extension == ".SVG";
    if (!svg && extension != ".png" && extension != ".PNG")
        throw std::runtime_error("'" + file.string() + "': a chart is saved as .png or .svg");

    // A chart not shown anywhere is laid out in a scene of its own for the drawing: a
    // chart's part of a scene is drawn with whatever else lies there, even at its edge.
    std::vector<std::unique_ptr<QGraphicsScene>> scenes;
    std::vector<QRectF> sources;
    for (QChart* chart : charts) {
        if (chart->scene() == nullptr) {
            scenes.push_back(std::make_unique<QGraphicsScene>());
            scenes.back()->addItem(chart);
            chart->resize(width, height);
            chart->setPos(0, 0);
        }
        // Forces the pending layout, so the bounding rectangle reflects the new size before it is
        // measured.
        chart->layout()->activate();
        sources.push_back(chart->sceneBoundingRect());
    }
    int totalWidth = 0, totalHeight = 0;
    for (const QRectF& source : sources) {
        totalWidth = std::max(totalWidth, static_cast<int>(std::ceil(source.width())));
        totalHeight += static_cast<int>(std::ceil(source.height()));
    }

    const auto draw = [&](QPainter& painter) {
        int top = 0;
        for (std::size_t i = 0; i < charts.size(); ++i) {
            const QRectF target(0, top, sources[i].width(), sources[i].height());
            // Each chart is drawn from its own scene's area into its band of the output.
            charts[i]->scene()->render(&painter, target, sources[i]);
            top += static_cast<int>(std::ceil(sources[i].height()));
        }
    };
    bool written = false;
    // Cleared so that a value left by earlier code is not reported for this write.
    errno = 0;
    if (svg) {
        QSvgGenerator generator;
        generator.setFileName(name);
        generator.setSize(QSize(totalWidth, totalHeight));
        generator.setViewBox(QRect(0, 0, totalWidth, totalHeight));
        generator.setTitle(title);
        QPainter painter;
        if (painter.begin(&generator)) {
            draw(painter);
            written = painter.end();
        }
    } else {
        // At least 1 × 1, so an empty list of charts still gives an image that can be saved.
        QImage image(std::max(totalWidth, 1), std::max(totalHeight, 1), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        painter.end();
        written = image.save(name, "PNG");
    }
    // A `QGraphicsScene` deletes its items when destroyed, so each borrowed chart is taken out of
    // its temporary scene before `scenes` goes.
    for (QChart* chart : charts)
        for (const std::unique_ptr<QGraphicsScene>& scene : scenes)
            if (chart->scene() == scene.get())
                scene->removeItem(chart);  // the caller keeps its chart
    if (!written) {
        // Qt keeps its reason to itself: what stands in the file's way now, else the
        // system's error of the failed write.
        const int error = WriteObstacle(file) != 0 ? WriteObstacle(file) : errno;
        throw FileError(error != 0 ? WriteFailure(file, error) : "Failed to write '" + file.string() + "'");
    }
}

namespace {

// Copies only the engine, cover temperature and blast coefficient, which is all that `MapTitle`
// reads.
TSweepPlan ConditionsOf(const TEnvelopePlan& plan) {
    TSweepPlan conditions;
    conditions.Engine = plan.Engine;
    conditions.TcoverC = plan.TcoverC;
    conditions.Cb = plan.Cb;
    return conditions;
}

}  // namespace

void PlotMap(const TSweepPlan& plan, const std::vector<TPointResult>& points,
             const std::filesystem::path& file, TUnitSystem units) {
    // Declared before the charts, so it outlives them: the charts are destroyed first on return.
    const TDrawingApplication app;
    std::vector<std::unique_ptr<QChart>> charts;
    for (const TMapFigure figure : {TMapFigure::Ihp, TMapFigure::SteamRate})
        charts.emplace_back(BuildMapChart(figure, plan, points, units).Chart);
    SaveCharts({charts[0].get(), charts[1].get()}, file, MapTitle(plan));
}

// With `cutoff` set, the curve is the cut-off found at each speed; otherwise it is indicated
// power. The speed axis spans every row, found or not. The chart's own legend is hidden, and a
// custom legend appears only when some point did not settle. The caller owns the returned chart.
QChart* BuildEnvelopeChart(bool cutoff, const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                           TUnitSystem units) {
    auto* chart = new QChart;
    const TMapFigureInfo& ihp = MapFigureInfo(TMapFigure::Ihp);
    const QString figure = cutoff ? QStringLiteral("Cut-off") : QString::fromLatin1(ihp.TitleIn(units));
    chart->setTitle(QStringLiteral("<div align=\"center\">%1 on a steam supply of %2<br>%3</div>")
                        .arg(figure, SupplyText(plan, units), MapTitle(ConditionsOf(plan)).toHtmlEscaped()));
    auto* series = new QLineSeries;
    series->setName(figure);
    series->setPen(QPen(QColor(20, 20, 20), 3, Qt::DashDotLine));
    series->setPointsVisible(true);
    const QList<QPointF> unsettled =
        AddEnvelopePoints(*series, plan, rows, cutoff ? std::nullopt : std::optional(ihp.Field), units);
    TSpan speeds, figures;
    for (const TEnvelopeRow& row : rows) speeds.Take(SpeedIn(plan.Engine, row.Speed, units));
    for (const QPointF& at : series->points()) figures.Take(at.y());
    chart->addSeries(series);
    chart->legend()->hide();
    AddAxes(*chart, Axis(SpeedAxisTitle(plan.Engine, units), speeds.Low, speeds.High),
            Axis(cutoff ? QStringLiteral("Cut-off (%)") : QString::fromLatin1(ihp.AxisIn(units)), figures.Low,
                 figures.High));
    // The curve needs no legend of its own, but its hollow markers a note.
    if (AddUnsettledMarks(*chart, series->pen().color(), unsettled) != nullptr)
        new TMapLegend(*chart, {{figure, series->pen()}, UnsettledEntry()}, QString());
    return chart;
}

void PlotEnvelope(const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                  const std::filesystem::path& file, TUnitSystem units) {
    // Constructed before both charts so it outlives them, as in `PlotMap`.
    const TDrawingApplication app;
    const std::unique_ptr<QChart> ihp(BuildEnvelopeChart(false, plan, rows, units));
    const std::unique_ptr<QChart> cutoff(BuildEnvelopeChart(true, plan, rows, units));
    SaveCharts({ihp.get(), cutoff.get()}, file, MapTitle(ConditionsOf(plan)));
}

namespace {

// Colours well apart for readers of every colour vision, the palest left out.
constexpr QRgb kEngineColours[] = {0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7,
                                   0xE69F00, 0x56B4E9, 0x000000, 0x999999};
// Ties the palette's size to the number of engines a comparison may plot.
static_assert(std::size(kEngineColours) == kMaxPlottedEngines);
constexpr Qt::PenStyle kCutoffStyles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::CustomDashLine};
// Ties the style list to the number of cut-offs a comparison may plot.
static_assert(std::size(kCutoffStyles) == kMaxPlottedCutoffs);
// The custom style: long dashes.
const QList<qreal> kLongDashes = {8, 3};

// The engines' record names joined by " vs ", in plan order.
QString CompareEngines(const std::vector<TSweepPlan>& plans) {
    QStringList names;
    for (const TSweepPlan& plan : plans) names << ToQt(RecordName(plan.Engine));
    return names.join(QStringLiteral(" vs "));
}

QString CompareConditions(const TSweepPlan& plan) {
    return QStringLiteral("cover %1 °C, blast coefficient %2")
        .arg(QString::fromStdString(FormatSlot(plan.TcoverC)), QString::fromStdString(FormatSlot(plan.Cb)));
}

}  // namespace

// Takes the conditions from the first plan only, so `plans` must not be empty.
QString CompareTitle(const std::vector<TSweepPlan>& plans) {
    return CompareEngines(plans) + QStringLiteral(" — ") + CompareConditions(plans.front());
}

// Cycles the palette: a ninth engine gets the first engine's colour again.
std::vector<QColor> EngineColours(std::size_t count) {
    std::vector<QColor> colours;
    for (std::size_t i = 0; i < count; ++i)
        colours.emplace_back(kEngineColours[i % std::size(kEngineColours)]);
    return colours;
}

// Width 2 in any style. The custom style gets `kLongDashes`, which a `QPen` reads as dash and
// space lengths in units of the pen's width.
QPen StyledPen(const QColor& colour, Qt::PenStyle style) {
    QPen pen(colour, 2);
    pen.setStyle(style);
    if (style == Qt::CustomDashLine)
        pen.setDashPattern(kLongDashes);
    return pen;
}

QPen StyleSample(Qt::PenStyle style) {
    return StyledPen(kSampleColour, style);
}

// The first drawn index of each distinct value. If a value's first occurrence was not drawn, a
// later drawn duplicate stands for it: values {20, 30, 20} with drawn {false, true, true} give {1,
// 2}.
std::vector<std::size_t> FirstOfEachDrawn(const std::vector<double>& values, const std::vector<bool>& drawn) {
    std::vector<std::size_t> first;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool listed =
            std::any_of(first.begin(), first.end(), [&](std::size_t j) { return values[j] == values[i]; });
        if (drawn[i] && !listed)
            first.push_back(i);
    }
    return first;
}

// Styles by rank among the distinct values, as `CutoffPens` does for colours, so equal cut-offs
// share a style. From the seventh distinct value the styles repeat.
std::vector<Qt::PenStyle> LineStyles(const std::vector<double>& values) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<Qt::PenStyle> styles;
    for (const double value : values) {
        const auto rank =
            static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
        styles.push_back(kCutoffStyles[rank % std::size(kCutoffStyles)]);
    }
    return styles;
}

// Colour marks the engine and line style the cut-off. Every engine is drawn at the first plan's
// cut-offs, so `maps[e]` must interleave those cut-offs in the same order, and `plans` must not be
// empty. The legend lists the engines under its "Engine" title, then a "Cut-off" heading with one
// style sample per drawn cut-off, then the "not settled" note when needed.
TCompareChart BuildCompareChart(TMapFigure figure, const std::vector<TSweepPlan>& plans,
                                const std::vector<std::vector<TPointResult>>& maps, TUnitSystem units) {
    const TMapFigureInfo& info = MapFigureInfo(figure);
    TCompareChart compare;
    compare.Figure = figure;
    compare.Chart = new QChart;
    // The engines on a line of their own: a comparison's title is long.
    compare.Chart->setTitle(QStringLiteral("<div align=\"center\">%1<br>%2<br>%3</div>")
                                .arg(QString::fromLatin1(info.TitleIn(units)),
                                     CompareEngines(plans).toHtmlEscaped(),
                                     CompareConditions(plans.front()).toHtmlEscaped()));
    const std::vector<double>& cutoffPercent = plans.front().CutoffPercent;
    const std::vector<QColor> colours = EngineColours(plans.size());
    const std::vector<Qt::PenStyle> styles = LineStyles(cutoffPercent);

    std::vector<TMapLegend::TEntry> entries;
    for (std::size_t e = 0; e < plans.size(); ++e)
        entries.push_back({ToQt(RecordName(plans[e].Engine)), StyledPen(colours[e], Qt::SolidLine)});
    // The fourth field makes this a heading: bold text with no sample.
    entries.push_back({QStringLiteral("Cut-off"), QPen(), false, true});

    TSpan figures, speeds;
    const std::size_t cutoffs = cutoffPercent.size();
    // Lets a cut-off appear in the legend if any engine drew it, even when others failed there.
    std::vector<bool> drawn(cutoffs, false);  // a curve of some engine at the cut-off
    bool unsettled = false;
    for (std::size_t e = 0; e < plans.size(); ++e) {
        std::vector<TMapCurve> curves;
        for (std::size_t c = 0; c < cutoffs; ++c) {
            // Engine name and every digit of the cut-off, so curves of different engines or
            // cut-offs never share a name.
            const QString name = QStringLiteral("%1, %2 %")
                                     .arg(ToQt(RecordName(plans[e].Engine)),
                                          QString::fromStdString(FormatSlot(cutoffPercent[c])));
            TMapCurve curve =
                AddCurve(*compare.Chart, name, StyledPen(colours[e], styles[c]), plans[e].Engine, maps[e], c,
                         cutoffs, info.Field, units, figures, speeds);
            curve.CutoffPercent = cutoffPercent[c];
            drawn[c] = drawn[c] || !curve.Points.empty();
            unsettled = unsettled || curve.Unsettled != nullptr;
            curves.push_back(std::move(curve));
        }
        compare.Curves.push_back(std::move(curves));
    }
    for (const std::size_t c : FirstOfEachDrawn(cutoffPercent, drawn))
        entries.push_back({QStringLiteral("%1 %").arg(QString::fromStdString(FormatSlot(cutoffPercent[c]))),
                           StyleSample(styles[c])});
    if (unsettled)
        entries.push_back(UnsettledEntry());

    AddAxes(*compare.Chart, Axis(SpeedAxisTitle(plans.front().Engine, units), speeds.Low, speeds.High),
            Axis(QString::fromLatin1(info.AxisIn(units)), figures.Low, figures.High));
    // The chart owns the legend as a child item; `compare.Legend` is kept so `AddSteamSupplyCurve`
    // can add to it.
    compare.Legend = new TMapLegend(*compare.Chart, std::move(entries), QStringLiteral("Engine"));
    return compare;
}

void PlotCompare(const std::vector<TSweepPlan>& plans, const std::vector<std::vector<TPointResult>>& maps,
                 const std::filesystem::path& file, TUnitSystem units) {
    // Constructed before the charts so it outlives them, as in `PlotMap`.
    const TDrawingApplication app;
    std::vector<std::unique_ptr<QChart>> charts;
    for (const TMapFigure figure : {TMapFigure::Ihp, TMapFigure::SteamRate})
        charts.emplace_back(BuildCompareChart(figure, plans, maps, units).Chart);
    SaveCharts({charts[0].get(), charts[1].get()}, file, CompareTitle(plans));
}
