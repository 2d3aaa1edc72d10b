// The engine report written with Qt's PDF writer into memory: the caller puts it in its
// file, whole or not at all.
#include "ui/charts/ReportPdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "base/Errors.h"
#include "ui/charts/ReportPage.h"

namespace {

// Every page but the first gets its planned heading here. " (continued)" is added when Item is
// non-zero, except on Point pages, where Item is the index into report.Points rather than a part.
void DrawPage(TReportPainter& page, const TReport& report, const TReportPage& planned) {
    // Page 1 is headed by the title; a table that runs over is said to go on.
    if (planned.Kind != TReportPageKind::Engine)
        page.Heading(planned.Heading + (planned.Item != 0 && planned.Kind != TReportPageKind::Point ? " (continued)" : ""));
    switch (planned.Kind) {
        case TReportPageKind::Engine:
            DrawEnginePage(page, report);
            break;
        case TReportPageKind::ValveEvents:
            DrawValveEventsPage(page, report, planned.Item);
            break;
        case TReportPageKind::Point:
            DrawPointPage(page, report, report.Points[planned.Item]);
            break;
        case TReportPageKind::Map:
            DrawMapPage(page, report);
            break;
        case TReportPageKind::EnvelopeTable:
            DrawEnvelopeTablePage(page, report, planned.Item);
            break;
        case TReportPageKind::Faults:
            DrawFaultsPage(page, report, planned.Item);
            break;
    }
}

// The size is passed so that the conversion reads exactly the string's bytes.
QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QByteArray DrawReportPdf(const TReport& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live only in this block, so both are gone before `bytes` is
        // returned.
        QPdfWriter writer(&buffer);
        // At 72 dpi, one device unit is one point, the unit of every kReport length.
        writer.setResolution(72);
        // The writer adds no margins, so the painter's area is the whole sheet; TReportPainter
        // keeps kReportMargin itself.
        writer.setPageLayout(QPageLayout(QPageSize(report.Paper == TPaper::Letter ? QPageSize::Letter : QPageSize::A4),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(Utf8(report.Header));
        writer.setCreator(QStringLiteral("steamcard"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw FileError("The PDF writer could not start the report");
        painter.setRenderHint(QPainter::Antialiasing);
        // The sheet's rectangle in points, from the origin, is what every page is drawn on.
        const QRectF paper(QPointF(0, 0), writer.pageLayout().fullRectPoints().size());
        TReportPainter page(painter, paper);
        for (std::size_t i = 0; i < report.Pages.size(); ++i) {
            // The writer starts with its first page open, so only later pages call newPage. A
            // failure names the page counted from 1.
            if (i != 0 && !writer.newPage())
                throw FileError("The PDF writer could not start page " + std::to_string(i + 1));
            page.BeginPage(report, i + 1, report.Pages.size());
            DrawPage(page, report, report.Pages[i]);
        }
        if (!painter.end())
            throw FileError("The PDF writer could not finish the report");
    }
    return bytes;
}
