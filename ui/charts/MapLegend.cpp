// The legend drawn inside a map's chart, laid out for the chart's size.
#include "ui/charts/MapLegend.h"

#include <QChart>
#include <QFontMetricsF>
#include <QLegend>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "ui/charts/ChartParts.h"

namespace {

// The legend's measures, in pixels.
constexpr qreal kSampleWidth = 26;  // the line drawn for an entry
constexpr qreal kLabelGap = 6;      // between the line and the label
constexpr qreal kColumnGap = 14;
constexpr qreal kRowGap = 3;
constexpr qreal kPlotGap = 10;  // between the plot's labels and the legend

}  // namespace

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
    QObject::connect(&chart, &QGraphicsWidget::geometryChanged, &chart, [this] { Arrange(); });
    Arrange();
}

void TMapLegend::AddEntry(TEntry entry) {
    m_entries.push_back(std::move(entry));
    Arrange();
}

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
        m_columns = std::clamp(static_cast<int>(across / column), 1, std::max(1, count));
        rows = std::max(1, (count + m_columns - 1) / m_columns);
        width = std::max(m_columns * column, QFontMetricsF(bold).horizontalAdvance(m_title) + kColumnGap);
        left = m_baseMargins.left();
        top = size.height() - m_baseMargins.bottom() - titleRow - row * rows;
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
        const int fitting = std::max(1, static_cast<int>(height / row));
        // At most half the chart's width: in a window too small for every row, the last rows
        // are cut off rather than the plot.
        const int widest = std::max(1, static_cast<int>(size.width() / 2 / column));
        m_columns = std::clamp((count + fitting - 1) / fitting, 1, widest);
        rows = std::max(1, (count + m_columns - 1) / m_columns);
        width = std::max(m_columns * column, QFontMetricsF(bold).horizontalAdvance(m_title) + kColumnGap);
        left = size.width() - m_baseMargins.right() - width;
        margins.setRight(m_baseMargins.right() + static_cast<int>(std::ceil(width + kPlotGap)));
    }
    prepareGeometryChange();
    m_titleRect = QRectF(left, top, width, titleRow);
    m_entryRects.clear();
    for (int i = 0; i < count; ++i)
        m_entryRects.emplace_back(left + (i / rows) * column, top + titleRow + row * (i % rows), column, row);
    m_bounds = QRectF(left, top, width, titleRow + row * rows);
    if (margins != m_chart.margins())
        m_chart.setMargins(margins);
}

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
        if (entry.Heading) {
            painter->setFont(bold);
            painter->setPen(m_textColor);
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, entry.Label);
            painter->setFont(m_font);
            continue;
        }
        const QPointF middle(rect.left() + kSampleWidth / 2, rect.center().y());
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
