// The legend drawn inside a map's chart, so that every export carries it.
#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QMargins>
#include <QPen>
#include <QRectF>
#include <QString>
#include <vector>

class QChart;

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
