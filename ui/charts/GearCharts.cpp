// The mechanism of a valve gear drawn with QPainter on a fixed scale, and the valve's
// travel as QtCharts lines.
#include "ui/charts/GearCharts.h"

#include <QChart>
#include <QColor>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "ui/charts/ChartParts.h"
#include "ui/charts/QtText.h"

namespace {

// The drawing's inches on the area, y turned upwards, with a margin round the extent.
class TGearScale {
  public:
    // The margin is 6 % of the larger extent plus one inch, and one scale serves both axes so the
    // drawing keeps its shape. For example, lowest (−10, −20) and highest (90, 30) give a margin
    // of 7 and padded extents of 114 by 64 in. On a 600 by 320 area the scale is min(5.26, 5) = 5
    // px per inch, m_left = 15 + 85 = 100 and m_top = 185.
    TGearScale(const QRectF& area, TGearPoint lowest, TGearPoint highest) {
        const double margin = 0.06 * std::max(highest.X - lowest.X, highest.Y - lowest.Y) + 1;
        lowest = {lowest.X - margin, lowest.Y - margin};
        highest = {highest.X + margin, highest.Y + margin};
        m_scale = std::min(area.width() / (highest.X - lowest.X), area.height() / (highest.Y - lowest.Y));
        // Centred on the area.
        m_left = area.left() + 0.5 * (area.width() - m_scale * (highest.X - lowest.X)) - m_scale * lowest.X;
        m_top = area.top() + 0.5 * (area.height() - m_scale * (highest.Y - lowest.Y)) + m_scale * highest.Y;
    }
    // y is subtracted from m_top to turn upward inches into downward pixels: in the example above,
    // y 37 maps to 0 and y −27 maps to 320.
    QPointF operator()(TGearPoint p) const { return {m_left + m_scale * p.X, m_top - m_scale * p.Y}; }
    // Converts inches to pixels at the drawing's scale, for radii such as the crank circle's.
    double Length(double inches) const { return m_scale * inches; }

  private:
    double m_scale = 1, m_left = 0, m_top = 0;
};

// Draws one open polyline through the pins in order, so three pins make a bent lever; round caps
// and joins make the joints look continuous, and an empty list draws nothing.
void Member(QPainter& painter, const TGearScale& at, std::initializer_list<TGearPoint> pins, const QColor& colour,
            double width = 3) {
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath path;
    bool first = true;
    for (const TGearPoint& pin : pins) {
        if (first)
            path.moveTo(at(pin));
        else
            path.lineTo(at(pin));
        first = false;
    }
    painter.drawPath(path);
}

// Pins are white discs of a fixed 3.5 px that do not scale; the brush is reset because drawPath
// fills with the current brush and would otherwise fill Member's paths.
void Pins(QPainter& painter, const TGearScale& at, std::initializer_list<TGearPoint> pins) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    for (const TGearPoint& pin : pins) painter.drawEllipse(at(pin), 3.5, 3.5);
    painter.setBrush(Qt::NoBrush);
}

double Distance(TGearPoint a, TGearPoint b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

const QColor kEngine(90, 90, 90);
const QColor kRods(160, 40, 20);
const QColor kLinks(20, 70, 160);

// Members are painted in order, so later ones cover earlier ones, and the pins, drawn last, sit on
// top.
void DrawWalschaerts(QPainter& painter, const TGearScale& at, const TGearRecord& g, const TGearPose& p) {
    Member(painter, at, {p.CrankPin, p.ReturnCrankPin}, kRods);
    Member(painter, at, {p.ReturnCrankPin, p.TailPin}, kRods);
    // The link from its tail pin through its trunnion, and the slot the die block rides in.
    Member(painter, at, {p.TailPin, p.Trunnion}, kLinks, 5);
    // This is the unit vector from the trunnion towards the tail pin; dividing by TailPinIn takes
    // the pose's tail pin to lie exactly that far from the trunnion.
    const TGearPoint down{(p.TailPin.X - p.Trunnion.X) / g.TailPinIn, (p.TailPin.Y - p.Trunnion.Y) / g.TailPinIn};
    // Half the link length, pointing the other way, so the slot runs from trunnion − half to
    // trunnion + half, centred on the trunnion along the tail-pin line.
    const TGearPoint half{0.5 * g.LinkLengthIn * -down.X, 0.5 * g.LinkLengthIn * -down.Y};
    Member(painter, at, {{p.Trunnion.X - half.X, p.Trunnion.Y - half.Y}, {p.Trunnion.X + half.X, p.Trunnion.Y + half.Y}},
           kLinks, 7);
    Member(painter, at, {p.DieBlock, p.RadiusRodPin}, kRods);
    Member(painter, at, {p.ValvePin, p.RadiusRodPin, p.LeverFoot}, kLinks);
    Member(painter, at, {p.LeverFoot, p.CrossheadArm}, kRods);
    Member(painter, at, {p.Crosshead, p.CrossheadArm}, kEngine, 4);
    Pins(painter, at,
         {p.ReturnCrankPin, p.TailPin, p.Trunnion, p.DieBlock, p.RadiusRodPin, p.ValvePin, p.LeverFoot,
          p.CrossheadArm});
}

void DrawStephenson(QPainter& painter, const TGearScale& at, const TGearRecord& g, const TGearPose& p) {
    // Each eccentric's rod holds the end of the link it reaches at the rod's length.
    const auto end = [&](TGearPoint eccentric) {
        // Picks the link end whose distance from the eccentric is nearer the rod's length: with a
        // 60 in rod, distances of 60.0 to the top and 58.2 to the bottom choose the top.
        return std::fabs(Distance(eccentric, p.LinkTop) - g.EccentricRodIn) <
                       std::fabs(Distance(eccentric, p.LinkBottom) - g.EccentricRodIn)
                   ? p.LinkTop
                   : p.LinkBottom;
    };
    // The eccentrics are drawn from the origin, the axle centre round which the crank circle is
    // also drawn.
    Member(painter, at, {TGearPoint{}, p.ForwardEccentric}, kEngine, 2);
    Member(painter, at, {TGearPoint{}, p.BackwardEccentric}, kEngine, 2);
    Member(painter, at, {p.ForwardEccentric, end(p.ForwardEccentric)}, kRods);
    Member(painter, at, {p.BackwardEccentric, end(p.BackwardEccentric)}, kRods);
    Member(painter, at, {p.LinkTop, p.LinkMiddle, p.LinkBottom}, kLinks, 7);
    Member(painter, at, {p.LinkMiddle, p.LiftingArmPin}, kLinks);
    Member(painter, at, {p.ReversingShaft, p.LiftingArmPin}, kEngine);
    Pins(painter, at,
         {p.ForwardEccentric, p.BackwardEccentric, p.LinkTop, p.LinkBottom, p.LinkMiddle, p.LiftingArmPin,
          p.ReversingShaft, p.DieBlock});
}

}  // namespace

void DrawGearPose(QPainter& painter, const QRectF& area, const TGearRecord& gear, const TGearPose& p,
                  TGearPoint lowest, TGearPoint highest) {
    // save and restore return the caller's pen, brush and render hints unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    const TGearScale at(area, lowest, highest);
    // The line of stroke and the valve-spindle line, dotted, across the drawing.
    painter.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
    // Both lines span the full x extent: y 0 is the line of stroke and ValveLineIn is the
    // spindle's line.
    painter.drawLine(at({lowest.X, 0}), at({highest.X, 0}));
    painter.drawLine(at({lowest.X, gear.ValveLineIn}), at({highest.X, gear.ValveLineIn}));
    // The crank's circle, the crank and the connecting rod to the crosshead.
    painter.setPen(QPen(QColor(200, 200, 200), 1));
    const double r = Distance({}, p.CrankPin);
    painter.drawEllipse(at({}), at.Length(r), at.Length(r));
    Member(painter, at, {TGearPoint{}, p.CrankPin}, kEngine, 5);
    Member(painter, at, {p.CrankPin, p.Crosshead}, kEngine, 4);
    // Any other kind of gear gets only the crank, the connecting rod and the valve spindle.
    if (gear.Kind == TGearKind::Walschaerts)
        DrawWalschaerts(painter, at, gear, p);
    else if (IsLinkMotion(gear))
        DrawStephenson(painter, at, gear, p);
    // The valve spindle from the valve's pin towards the cylinder.
    Member(painter, at, {p.ValvePin, {highest.X, gear.ValveLineIn}}, kEngine, 2);
    Pins(painter, at, {TGearPoint{}, p.CrankPin, p.Crosshead});
    painter.restore();
}

QChart* BuildValveTravelChart(std::span<const QPointF> gear, std::span<const QPointF> harmonic, double lap,
                              TUnitSystem units) {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Valve displacement from mid-position"));
    chart->setLocalizeNumbers(true);
    // extreme starts at the lap's size so the lap line fits even when all displacements are
    // smaller, and add raises it to each series' largest absolute y.
    double extreme = std::fabs(lap);
    const auto add = [&](const QString& name, std::span<const QPointF> points, const QColor& colour,
                         Qt::PenStyle style) {
        auto* series = new QLineSeries;
        series->setName(name);
        QPen pen(colour);
        pen.setWidth(2);
        pen.setStyle(style);
        series->setPen(pen);
        for (const QPointF& point : points) {
            series->append(point);
            extreme = std::max(extreme, std::fabs(point.y()));
        }
        chart->addSeries(series);
    };
    add(QStringLiteral("Valve gear"), gear, QColor(190, 0, 0), Qt::SolidLine);
    add(QStringLiteral("Harmonic law, same lap and lead"), harmonic, QColor(0, 0, 190), Qt::DashLine);
    const QPointF lapLine[] = {{0, lap}, {360, lap}};
    add(QStringLiteral("Steam lap"), lapLine, QColor(120, 120, 120), Qt::DotLine);
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Crank angle from the front dead centre (deg)"));
    x->setRange(0, 360);
    x->setTickCount(9);
    x->setLabelFormat(QStringLiteral("%.0f"));
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("Displacement (%1)")
                        .arg(ToQt(std::string(UnitText("in", TQuantity::Length, units)))));
    // The range is symmetric so mid-position sits at the middle: an extreme of 0.8 gives −0.88 to
    // 0.88 before applyNiceNumbers adjusts it.
    y->setRange(-1.1 * extreme, 1.1 * extreme);
    y->applyNiceNumbers();
    AddAxes(*chart, x, y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}
