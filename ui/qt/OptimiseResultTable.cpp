// An optimisation's result in the optimise window: its table and its status line.
#include "ui/qt/OptimiseResultTable.h"

#include <QFont>
#include <QHeaderView>
#include <QTableWidget>

#include "display/NumberFormat.h"
#include "present/OptimiseTexts.h"
#include "ui/qt/QtServices.h"

QTableWidget* CreateResultTable(QWidget& parent) {
    auto* table = new QTableWidget(0, 3, &parent);
    table->setHorizontalHeaderLabels({QString(), QStringLiteral("Start"), QStringLiteral("Optimum")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return table;
}

void ShowResultRows(QTableWidget& table, const std::vector<TOptimiseRow>& rows) {
    // Spans left from an earlier fill are cleared first; otherwise a row that held a heading would
    // stay merged when it now holds a figure.
    table.clearSpans();
    table.setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TOptimiseRow& row = rows[i];
        const int r = static_cast<int>(i);
        auto* item = new QTableWidgetItem(ToQt(row.Item));
        // A heading row is bold in its first cell and, below, spans all three columns, so its
        // start and optimum texts are covered by the merged cell.
        if (row.Heading) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        table.setItem(r, 0, item);
        table.setItem(r, 1, new QTableWidgetItem(ToQt(row.Start)));
        table.setItem(r, 2, new QTableWidgetItem(ToQt(row.Optimum)));
        if (row.Heading)
            table.setSpan(r, 0, 1, 3);
    }
    // Only the value columns are sized to their texts; column 0 was set to stretch over the rest
    // of the width.
    table.resizeColumnToContents(1);
    table.resizeColumnToContents(2);
}

QString ResultStatus(const TOptimisePlan& plan, const TOptimiseResult& result, TUnitSystem units) {
    const QString ended = ToQt(OptimiseStopText(result.Stop, TStopReader::Window));
    // Without a feasible candidate there is no best objective to show, only the count of
    // evaluations spent.
    if (!result.Found)
        return QStringLiteral("No feasible candidate in %1 evaluations: %2")
            .arg(QString::number(result.Evaluations), ended);
    // The best objective is converted into the units shown before it is formatted.
    return QStringLiteral("Best %1 after %2 evaluations: %3")
        .arg(ToQt(FormatReadable(OptimiseObjectiveIn(plan.Objective, result.Best.Objective, units), 5)),
             QString::number(result.Evaluations), ended);
}
