// The parts of a report page: header and footer, headings, wrapped text, columns of
// figures, tables, charts and images, all as vector drawing but the plots' pixels.
#include "ui/charts/ReportPage.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <algorithm>

namespace {

// Report texts are decoded as UTF-8, unlike the Latin-1 boundary that the forms use.
QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// This is the space between the header's rule and the first content of a page.
constexpr double kHeaderGap = 18;

}  // namespace

QFont TReportPainter::Font(double size, bool bold) const {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    font.setBold(bold);
    // Without ligatures, so that the text extracted from the file is the text written
    // ("cut-off", not a ligature of "ff").
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// This must be called before anything else is drawn on a page. It resets m_y to just below the
// header band. The header sits half a margin below the page top, and the page-number footer sits
// half a margin above the bottom.
void TReportPainter::BeginPage(const TReport& report, std::size_t number, std::size_t pages) {
    const double top = m_page.top() + kReportMargin / 2;
    m_painter.setPen(Qt::black);
    m_painter.setFont(Font(kReportBody));
    const QRectF band(Left(), top, Width(), kReportLine * 1.5);
    m_painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, Utf8(report.Header));
    m_painter.drawLine(QPointF(Left(), band.bottom()), QPointF(Left() + Width(), band.bottom()));
    const QRectF footer(Left(), m_page.bottom() - kReportMargin / 2 - kReportLine, Width(), kReportLine);
    m_painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter, Utf8(PageFooter(number, pages)));
    m_y = band.bottom() + kHeaderGap;
}

// After a heading, m_y advances by the font's height plus 0.6 of its size. For example, a size of
// 14 leaves a gap of 8.4 before what follows.
void TReportPainter::Heading(const std::string& text, double size) {
    m_painter.setFont(Font(size, true));
    const QFontMetricsF metrics(m_painter.font());
    const QRectF box(Left(), m_y, Width(), metrics.height());
    m_painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, Utf8(text));
    m_y = box.bottom() + size * 0.6;
}

void TReportPainter::Paragraph(const std::string& text, double left, bool bold) {
    m_painter.setFont(Font(kReportBody, bold));
    const QRectF area(Left() + left, m_y, Width() - left, Bottom() - m_y);
    // The text is measured with the same rectangle and flags used to draw it, so m_y moves by the
    // wrapped height. It moves at least one line, even for empty text.
    const QRectF used = m_painter.boundingRect(area, Qt::AlignLeft | Qt::TextWordWrap, Utf8(text));
    m_painter.drawText(area, Qt::AlignLeft | Qt::TextWordWrap, Utf8(text));
    m_y += std::max(used.height(), kReportLine);
}

// This leaves m_y untouched and returns the bottom of the last line, so the caller can set columns
// side by side and continue below the taller one.
double TReportPainter::Lines(const std::vector<TReportLine>& lines, double left, double width, double top,
                             bool texts) const {
    m_painter.setFont(Font(kReportBody));
    // The captions take the width of the longest (a long one is wrapped within the most
    // the column gives them), then the values right-aligned in theirs, then the units.
    const QFontMetricsF metrics(m_painter.font());
    double captions = 0, values = 0;
    for (const TReportLine& line : lines) {
        // One extra unit keeps the longest caption from wrapping through rounding.
        captions = std::max(captions, metrics.horizontalAdvance(Utf8(line.Caption)) + 1);
        values = std::max(values, metrics.horizontalAdvance(Utf8(line.Value)));
    }
    constexpr double kGap = 8;
    values = std::min(values, width - kGap);
    if (texts)
        values = 0;
    // Captions get at least half the column and otherwise whatever the values leave. For example,
    // with a width of 200 and values 50 wide, the limit is max(100, 86) = 100. In text mode the
    // values count as 0 and the limit becomes 136.
    captions = std::min(captions, std::max(width * 0.5, width - values - 3 * kGap - 40));
    const double valueLeft = left + captions + kGap;
    double y = top;
    for (const TReportLine& line : lines) {
        const QString caption = Utf8(line.Caption);
        // A caption may wrap to three lines. Its measured height, at least one line, sets the
        // row's height.
        const QRectF captionBox(left, y, captions, 3 * kReportLine);
        const double height =
            std::max(kReportLine, m_painter.boundingRect(captionBox, Qt::AlignLeft | Qt::TextWordWrap, caption).height());
        m_painter.drawText(captionBox, Qt::AlignLeft | Qt::TextWordWrap, caption);
        // The value lines up with the caption's last line.
        const double valueTop = y + height - kReportLine;
        if (texts) {
            // In text mode, the value and its unit are written as one left-aligned text, such as
            // "value (unit)".
            const std::string text = line.Unit.empty() ? line.Value : line.Value + " (" + line.Unit + ")";
            m_painter.drawText(QRectF(valueLeft, valueTop, left + width - valueLeft, kReportLine),
                               Qt::AlignLeft | Qt::AlignTop, Utf8(text));
        } else {
            m_painter.drawText(QRectF(valueLeft, valueTop, values, kReportLine), Qt::AlignRight | Qt::AlignTop,
                               Utf8(line.Value));
        }
        if (!texts && !line.Unit.empty())
            m_painter.drawText(QRectF(valueLeft + values + 4, valueTop, left + width - valueLeft - values - 4,
                                      kReportLine),
                               Qt::AlignLeft | Qt::AlignTop, Utf8(line.Unit));
        y += height;
    }
    return y;
}

// The columns share the width equally. Headings are drawn bold, a point smaller, and wrapped to at
// most four lines. The tallest heading sets where the rule goes, and each row below takes one
// line. With no headings, nothing is drawn and m_y stays where it was.
void TReportPainter::Table(const std::vector<std::string>& headings,
                           const std::vector<std::vector<std::string>>& rows) {
    if (headings.empty())
        return;
    const double column = Width() / static_cast<double>(headings.size());
    m_painter.setFont(Font(kReportBody - 1, true));
    double headingHeight = kReportLine;
    for (std::size_t i = 0; i < headings.size(); ++i) {
        const QRectF cell(Left() + column * static_cast<double>(i), m_y, column - 3, 4 * kReportLine);
        const QString text = Utf8(headings[i]);
        headingHeight = std::max(headingHeight,
                                 m_painter.boundingRect(cell, Qt::AlignLeft | Qt::TextWordWrap, text).height());
        m_painter.drawText(cell, Qt::AlignLeft | Qt::TextWordWrap, text);
    }
    m_y += headingHeight + 2;
    m_painter.drawLine(QPointF(Left(), m_y), QPointF(Left() + Width(), m_y));
    m_y += 2;
    m_painter.setFont(Font(kReportBody - 1));
    for (const std::vector<std::string>& row : rows) {
        // A row of one value and a message (a cut-off the valve gear cannot give) lets the
        // message run across the columns after the first.
        for (std::size_t i = 0; i < row.size(); ++i) {
            const bool last = i + 1 == row.size();
            // The last cell runs to the right edge. For example, with 4 headings over 400, a
            // two-cell row's second cell starts at 100 and spans 300.
            const double width = last ? Width() - column * static_cast<double>(i) : column - 3;
            const QRectF cell(Left() + column * static_cast<double>(i), m_y, width, kReportLine);
            m_painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, Utf8(row[i]));
        }
        m_y += kReportLine;
    }
    // Half a line is left after the table.
    m_y += kReportLine / 2;
}

void TReportPainter::Chart(QChart& chart, const QRectF& target) const {
    // Laid out larger than the target and drawn into it, so that the chart's type keeps
    // its proportion to the page's.
    constexpr double kLayoutScale = 1.5;
    QGraphicsScene scene;
    scene.addItem(&chart);
    // A 300 by 200 target is laid out at 450 by 300 and shrunk into place, so the chart's text
    // appears at two-thirds of its point size on the page.
    chart.resize(target.width() * kLayoutScale, target.height() * kLayoutScale);
    chart.setPos(0, 0);
    // The layout is activated so that the chart is drawn with its new size rather than its
    // previous geometry.
    chart.layout()->activate();
    scene.render(&m_painter, target, chart.sceneBoundingRect());
    // A QGraphicsScene deletes the items it still holds when it is destroyed, so the chart is
    // removed first.
    scene.removeItem(&chart);  // the caller keeps its chart
}

void TReportPainter::Pixels(const TCanvas& canvas, const QRectF& target) const {
    // The image is a view over the canvas's bytes, three per pixel with rows packed, and is drawn
    // before the function returns.
    const QImage view(canvas.Rgb().data(), canvas.Width(), canvas.Height(), 3 * canvas.Width(),
                      QImage::Format_RGB888);
    m_painter.save();
    // Scaling without smoothing keeps each plot pixel a sharp block. Lossless rendering asks the
    // PDF output not to compress the image lossily.
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.setRenderHint(QPainter::LosslessImageRendering, true);
    m_painter.drawImage(target, view);
    m_painter.restore();
}

// The caption is centred in one line just above `over` and does not move m_y.
void TReportPainter::Caption(const std::string& text, const QRectF& over) const {
    m_painter.setFont(Font(kReportBody - 1));
    m_painter.drawText(QRectF(over.left(), over.top() - kReportLine - 2, over.width(), kReportLine),
                       Qt::AlignHCenter | Qt::AlignVCenter, Utf8(text));
}
