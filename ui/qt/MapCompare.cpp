// The map window's comparison: the engines chosen to map with the form's, their charts
// drawn together and their cards overlaid at a point.
#include <QChartView>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "ui/qt/MapForm.h"
#include "ui/qt/MapSeries.h"

// One tab is made per figure of the form's engine, so a tractive-effort tab appears only for a
// locomotive. Hovering over a series or clicking it maps the x position back to a speed and takes
// the nearest point of that curve in engine e's map.
void TMapForm::DrawCompareCharts() {
    const TUnitSystem units = m_model.Units();
    const auto summary = [this, units](std::size_t engine, std::size_t index) {
        const TSweepPlan& plan = m_plans[engine];
        return ToQt(RecordName(plan.Engine)) + QStringLiteral("\n") +
               PointSummary(plan, m_maps[engine][index], units);
    };
    const auto hovered = [summary, this](std::size_t engine, std::size_t index, bool entered) {
        if (entered)
            QToolTip::showText(QCursor::pos(), summary(engine, index), this);
        else
            QToolTip::hideText();
    };
    for (const TMapFigure figure : MapFiguresFor(m_plan.Engine)) {
        TCompareChart compare = BuildCompareChart(figure, m_plans, m_maps, units);
        auto* view = new QChartView(compare.Chart);
        view->setRenderHint(QPainter::Antialiasing);
        for (std::size_t e = 0; e < compare.Curves.size(); ++e) {
            for (const TMapCurve& curve : compare.Curves[e]) {
                // The indices are copied so each lambda owns them; compare itself is later moved
                // into m_compareCharts.
                const std::vector<std::size_t> indices = curve.Points;
                for (QXYSeries* series : CurveSeries(curve)) {
                    connect(series, &QXYSeries::hovered, this,
                            [this, hovered, indices, e](const QPointF& at, bool entered) {
                                hovered(e, Nearest(m_maps[e], indices, AxisSpeed(at.x())), entered);
                            });
                    connect(series, &QXYSeries::clicked, this, [this, indices, e](const QPointF& at) {
                        ShowComparedCards(Nearest(m_maps[e], indices, AxisSpeed(at.x())));
                    });
                }
            }
        }
        // The steam-supply curve is added to the IHP chart only, and only when there are supply
        // rows.
        if (figure == TMapFigure::Ihp && !m_supplyRows.empty())
            AddSteamSupplyCurve(compare, m_supplyPlan, m_supplyRows, units);
        Tabs->addTab(view, QString::fromLatin1(MapFigureInfo(figure).TitleIn(units)));
        // The view shows the chart, and the chart's curves are kept for the life of the tabs.
        m_compareCharts.push_back(std::move(compare));
    }
}

// The same point index is read from every engine's map. The bound is checked against the form's
// own points.
void TMapForm::ShowComparedCards(std::size_t index) {
    if (index >= Points().size())
        return;
    m_cardPoints = {index};
    std::vector<TCardTrace> traces;
    for (std::size_t e = 0; e < m_plans.size(); ++e) {
        const TSweepPlan& plan = m_plans[e];
        const TPointResult& point = m_maps[e][index];
        // An engine with no card at this point is left out. If none has one, the card view keeps
        // its previous chart.
        if (point.Card)
            traces.push_back({ToQt(RecordName(plan.Engine)) + QStringLiteral(", ") +
                                  CardLabel(plan, point, m_model.Units()),
                              point.Card});
    }
    if (traces.empty())
        return;
    // setChart releases the old chart without deleting it, so it is deleted here after the swap.
    QChart* previous = CardView->chart();
    CardView->setChart(BuildCardChart(traces, m_model.Units()).release());
    delete previous;
}

// The button shows how many engines are chosen, for example "Compare with... (2)" for two names.
void TMapForm::SetCompared(std::vector<std::string> names) {
    m_model.Compared = std::move(names);
    BtnCompare->setText(m_model.Compared.empty()
                            ? QStringLiteral("Compare with...")
                            : QStringLiteral("Compare with... (%1)").arg(m_model.Compared.size()));
}

// The modal list starts with the current comparisons selected. Cancel leaves them unchanged, and
// an empty selection maps the engine alone.
void TMapForm::CompareClick() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Compare with"));
    auto* list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    const std::string current = RecordName(m_form.CurrentEngine);
    for (const std::string& name : m_model.CompareCandidates(m_messages)) {
        auto* item = new QListWidgetItem(ToQt(name), list);
        item->setSelected(std::find(m_model.Compared.begin(), m_model.Compared.end(), name) !=
                          m_model.Compared.end());
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Up to %1 engines to map with %2 (none: the engine alone)")
                                     .arg(TMapModel::kMaxCompared)
                                     .arg(ToQt(current)),
                                 &dialog));
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            names.push_back(FromQt(list->item(i)->text()));
    // Too many selections are refused with a message, and the earlier choice stays in place.
    if (names.size() > TMapModel::kMaxCompared) {
        m_messages.Show("At most " + std::to_string(TMapModel::kMaxCompared) + " engines can be compared",
                        "Message", TButtons::Ok);
        return;
    }
    SetCompared(std::move(names));
}
