// The style of a performance map's charts: their titles, the curves' pens and line
// styles, and the hollow markers of points whose cylinders had not settled.
#include "ui/charts/ChartStyle.h"

#include <QChart>
#include <QScatterSeries>
#include <algorithm>
#include <cmath>

#include "calc/Convergence.h"
#include "display/NumberFormat.h"
#include "ui/charts/ChartParts.h"
#include "present/PlotEntries.h"
#include "ui/charts/QtText.h"

namespace {

// The ramp of the curves' colours: nine even steps of a perceptually uniform ramp from
// dark violet through blue and green to yellow; its palest end is left out, being hard to
// see on white.
constexpr QRgb kRamp[] = {0x440154, 0x472D7B, 0x3B528B, 0x2C728E, 0x21908C,
                          0x27AD81, 0x5DC863, 0xAADC32, 0xFDE725};
constexpr double kRampEnd = 0.875;  // of the ramp used: up to the yellow-green step
// Neighbouring colours are told apart well up to this many curves; beyond it the
// neighbours differ in dash as well.
constexpr std::size_t kSolidCurves = 8;
constexpr Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};

QColor RampColour(double t) {
    const double at = std::clamp(t, 0.0, 1.0) * (std::size(kRamp) - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(at), std::size(kRamp) - 2);
    const double f = at - static_cast<double>(i);
    const QColor a(kRamp[i]), b(kRamp[i + 1]);
    const auto mix = [f](int x, int y) { return static_cast<int>(std::lround(x + f * (y - x))); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// The samples of the legend's entries that stand for no one curve: a line style, the
// hollow marker.
const QColor kSampleColour(0x40, 0x40, 0x40);

// Colours well apart for readers of every colour vision, the palest left out.
constexpr QRgb kEngineColours[] = {0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7,
                                   0xE69F00, 0x56B4E9, 0x000000, 0x999999};
static_assert(std::size(kEngineColours) == kMaxPlottedEngines);
constexpr Qt::PenStyle kCutoffStyles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::CustomDashLine};
static_assert(std::size(kCutoffStyles) == kMaxPlottedCutoffs);
// The custom style: long dashes.
const QList<qreal> kLongDashes = {8, 3};

}  // namespace

QString EngineConditions(const INDATA& engine, double tcoverC, double cb) {
    return QStringLiteral("%1 — cover %2 °C, blast coefficient %3")
        .arg(ToQt(RecordName(engine)), QString::fromStdString(FormatSlot(tcoverC)),
             QString::fromStdString(FormatSlot(cb)));
}

QString MapTitle(const TSweepPlan& plan) {
    return EngineConditions(plan.Engine, plan.TcoverC, plan.Cb);
}

std::vector<QPen> CutoffPens(const std::vector<double>& cutoffPercent) {
    std::vector<double> sorted = cutoffPercent;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const std::size_t n = sorted.size();
    std::vector<QPen> pens;
    for (const double cutoff : cutoffPercent) {
        const auto rank =
            static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), cutoff) - sorted.begin());
        const double t =
            n == 1 ? kRampEnd / 2 : kRampEnd * static_cast<double>(rank) / static_cast<double>(n - 1);
        QPen pen(RampColour(t), 2);
        pen.setStyle(n > kSolidCurves ? kDashes[rank % std::size(kDashes)] : Qt::SolidLine);
        pens.push_back(pen);
    }
    return pens;
}

bool Unsettled(const TPointResult& point) {
    return std::any_of(point.Warnings.begin(), point.Warnings.end(),
                       [](const std::string& warning) { return IsConvergenceWarning(warning); });
}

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
    for (QAbstractAxis* axis : chart.axes()) marks->attachAxis(axis);
    return marks;
}

TMapLegend::TEntry UnsettledEntry() {
    return {QStringLiteral("not settled (see the warnings)"), QPen(kSampleColour), true};
}

std::vector<QColor> EngineColours(std::size_t count) {
    std::vector<QColor> colours;
    for (std::size_t i = 0; i < count; ++i)
        colours.emplace_back(kEngineColours[i % std::size(kEngineColours)]);
    return colours;
}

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
