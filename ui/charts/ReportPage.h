// One page of the engine report being drawn: the pen's place down the page, the type
// sizes, and the parts every page is made of (texts, tables of figures, charts, images).
#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <string>
#include <vector>

#include "display/Canvas.h"
#include "present/Report.h"

class QChart;

// Every length is in points (1/72 in): the writer's resolution is 72 dots per inch.
inline constexpr double kReportMargin = 40;
inline constexpr double kReportLine = 10.5;  // the body text's line spacing
inline constexpr double kReportBody = 8;     // the body text's size

class TReportPainter {
  public:
    TReportPainter(QPainter& painter, const QRectF& page) : m_painter(painter), m_page(page) {}

    // Starts page `number` of `pages`: the header with the engine and the title, the footer
    // with the page's number; the pen below the header.
    void BeginPage(const TReport& report, std::size_t number, std::size_t pages);
    // A heading in bold at `size`, across the page.
    void Heading(const std::string& text, double size = 12);
    // A line of text across the page from `left`, wrapped when it is longer.
    void Paragraph(const std::string& text, double left = 0, bool bold = false);
    // Caption, value and unit lines in a column from `left`, `width` wide, from `top` down,
    // the values right-aligned (figures) or, with `texts`, left-aligned; returns the place
    // below the last (the pen itself is not moved).
    double Lines(const std::vector<TReportLine>& lines, double left, double width, double top,
                 bool texts = false) const;
    // A table across the page: headings in bold, wrapped to their column, then the rows.
    void Table(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows);
    // The chart drawn as vector into `target`; the chart's scene is its own for the drawing.
    void Chart(QChart& chart, const QRectF& target) const;
    // The canvas's pixels into `target` as an image stored losslessly (not as JPEG): exactly
    // the pixels its window shows.
    void Pixels(const TCanvas& canvas, const QRectF& target) const;
    // A caption in small type centred under or over a part.
    void Caption(const std::string& text, const QRectF& over) const;

    double Top() const { return m_y; }
    void MoveTo(double y) { m_y = y; }
    double Left() const { return m_page.left() + kReportMargin; }
    double Width() const { return m_page.width() - 2 * kReportMargin; }
    double Bottom() const { return m_page.bottom() - kReportMargin; }

  private:
    QFont Font(double size, bool bold = false) const;

    QPainter& m_painter;
    QRectF m_page;
    double m_y = 0;
};

// The pages of each kind, below the heading of the page.
void DrawEnginePage(TReportPainter& page, const TReport& report);
void DrawValveEventsPage(TReportPainter& page, const TReport& report, std::size_t part);
void DrawPointPage(TReportPainter& page, const TReport& report, const TReportPoint& point);
void DrawMapPage(TReportPainter& page, const TReport& report);
void DrawEnvelopeTablePage(TReportPainter& page, const TReport& report, std::size_t part);
void DrawFaultsPage(TReportPainter& page, const TReport& report, std::size_t part);
