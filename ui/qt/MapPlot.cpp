// The map window's charts of the form's engine alone, and the cards of the points clicked
// on them.
#include <QChartView>
#include <QCursor>
#include <QGuiApplication>
#include <QTabWidget>
#include <QToolTip>
#include <algorithm>

#include "ui/qt/MapForm.h"
#include "ui/qt/MapSeries.h"
#include "ui/qt/ResultsWindow.h"

void TMapForm::DrawCharts() {
    ClearChartTabs(*Tabs);
    m_charts.clear();
    m_compareCharts.clear();
    if (!ComparedPlans().empty()) {
        DrawCompareCharts();
        return;
    }
    const TUnitSystem units = m_model.Units();
    for (const TMapFigure figure : MapFiguresFor(m_plan.Engine)) {
        TMapChart map = BuildMapChart(figure, m_plan, Points(), units);
        auto* view = new QChartView(map.Chart);
        view->setRenderHint(QPainter::Antialiasing);
        for (const TMapCurve& curve : map.Curves) {
            const std::vector<std::size_t> indices = curve.Points;
            for (QXYSeries* series : CurveSeries(curve)) {
                connect(series, &QXYSeries::hovered, this, [this, indices](const QPointF& at, bool entered) {
                    PointHovered(Nearest(Points(), indices, AxisSpeed(at.x())), entered);
                });
                connect(series, &QXYSeries::clicked, this, [this, indices](const QPointF& at) {
                    PointClicked(Nearest(Points(), indices, AxisSpeed(at.x())));
                });
            }
        }
        if (figure == TMapFigure::Ihp && !m_supplyRows.empty())
            AddSteamSupplyCurve(map, m_supplyPlan, m_supplyRows, units);
        Tabs->addTab(view, QString::fromLatin1(MapFigureInfo(figure).TitleIn(units)));
        m_charts.push_back(std::move(map));
    }
}

void TMapForm::PointHovered(std::size_t index, bool entered) {
    if (entered)
        QToolTip::showText(QCursor::pos(), PointSummary(m_plan, Points()[index], m_model.Units()), this);
    else
        QToolTip::hideText();
}

void TMapForm::PointClicked(std::size_t index) {
    ShowCard(index, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
}

void TMapForm::ShowCard(std::size_t index, bool add) {
    if (index >= Points().size() || !Points()[index].Card)
        return;
    if (!add)
        m_cardPoints.clear();
    if (std::find(m_cardPoints.begin(), m_cardPoints.end(), index) == m_cardPoints.end())
        m_cardPoints.push_back(index);
    std::vector<TCardTrace> traces;
    for (const std::size_t i : m_cardPoints)
        traces.push_back({CardLabel(m_plan, Points()[i], m_model.Units()), Points()[i].Card});
    QChart* previous = CardView->chart();
    CardView->setChart(BuildCardChart(traces, m_model.Units()).release());
    delete previous;  // the view lets go of the chart it showed
}

QChart* TMapForm::CardChart() const {
    return CardView->chart();
}
