// Charts drawn into PNG or SVG files, one below the other, for the windows' exports and
// for the command line's drawings of maps, comparisons and boiler-limited curves.
#include "ui/charts/ChartExport.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <stdexcept>

#include "base/Errors.h"
#include "base/FileAccess.h"
#include "ui/charts/ChartParts.h"
#include "ui/charts/ChartStyle.h"
#include "ui/charts/CompareChart.h"
#include "ui/charts/DrawingApplication.h"
#include "ui/charts/EnvelopeChart.h"
#include "ui/charts/MapChart.h"

void SaveCharts(const std::vector<QChart*>& charts, const std::filesystem::path& file, const QString& title,
                int width, int height) {
    const QString name = QString::fromStdString(file.string());
    const std::string extension = file.extension().string();
    // Only an all-lower or all-upper extension is accepted, so a name such as "chart.Svg" is
    // refused by the check below.
    const bool svg = extension == ".svg" || extension == ".SVG";
    if (!svg && extension != ".png" && extension != ".PNG")
        throw std::runtime_error("'" + file.string() + "': a chart is saved as .png or .svg");

    // A chart not shown anywhere is laid out in a scene of its own for the drawing: a
    // chart's part of a scene is drawn with whatever else lies there, even at its edge.
    std::vector<std::unique_ptr<QGraphicsScene>> scenes;
    // Each chart's bounding rectangle in its own scene's coordinates: the part of that scene that
    // is rendered, and the size the chart takes in the file.
    std::vector<QRectF> sources;
    for (QChart* chart : charts) {
        // A chart already in a scene is drawn there at its current size; `width` and `height`
        // apply only to charts laid out here.
        if (chart->scene() == nullptr) {
            scenes.push_back(std::make_unique<QGraphicsScene>());
            scenes.back()->addItem(chart);
            chart->resize(width, height);
            chart->setPos(0, 0);
        }
        // Activating the layout now makes the bounding rectangle read next reflect the chart's
        // final size rather than a layout still pending.
        chart->layout()->activate();
        sources.push_back(chart->sceneBoundingRect());
    }
    // The file is as wide as the widest chart and as tall as all heights rounded up and added:
    // charts of 800 x 500 and 640 x 400.5 give 800 x 901.
    int totalWidth = 0, totalHeight = 0;
    for (const QRectF& source : sources) {
        totalWidth = std::max(totalWidth, static_cast<int>(std::ceil(source.width())));
        totalHeight += static_cast<int>(std::ceil(source.height()));
    }

    const auto draw = [&](QPainter& painter) {
        int top = 0;
        for (std::size_t i = 0; i < charts.size(); ++i) {
            // Each chart is drawn at the left edge, so a narrower one leaves its right side blank.
            const QRectF target(0, top, sources[i].width(), sources[i].height());
            charts[i]->scene()->render(&painter, target, sources[i]);
            // The same rounded height as in the total, so the last chart ends exactly at the
            // file's bottom edge.
            top += static_cast<int>(std::ceil(sources[i].height()));
        }
    };
    bool written = false;
    // Cleared so that a value left by an earlier call is not reported as this write's failure.
    errno = 0;
    if (svg) {
        QSvgGenerator generator;
        generator.setFileName(name);
        generator.setSize(QSize(totalWidth, totalHeight));
        // The view box matches the size, so one SVG unit is one pixel of the charts' layout.
        generator.setViewBox(QRect(0, 0, totalWidth, totalHeight));
        generator.setTitle(title);
        QPainter painter;
        // When the file cannot be opened, `begin` fails and `written` stays false.
        if (painter.begin(&generator)) {
            draw(painter);
            written = painter.end();
        }
    } else {
        // At least 1 x 1, so that an empty list of charts still gives a non-null image to save.
        QImage image(std::max(totalWidth, 1), std::max(totalHeight, 1), QImage::Format_ARGB32);
        // The ARGB32 image starts with undefined contents, so it is filled before anything is
        // drawn.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        painter.end();
        written = image.save(name, "PNG");
    }
    // Destroying a QGraphicsScene deletes the items still in it, so each chart is taken out of its
    // temporary scene before `scenes` goes out of scope.
    for (QChart* chart : charts)
        for (const std::unique_ptr<QGraphicsScene>& scene : scenes)
            if (chart->scene() == scene.get())
                scene->removeItem(chart);  // the caller keeps its chart
    if (!written) {
        // Qt keeps its reason to itself: what stands in the file's way now, else the
        // system's error of the failed write.
        const int error = WriteObstacle(file) != 0 ? WriteObstacle(file) : errno;
        // With no code from either source, the message names only the file.
        throw FileError(error != 0 ? WriteFailure(file, error) : "Failed to write '" + file.string() + "'");
    }
}

void PlotMap(const TSweepPlan& plan, const std::vector<TPointResult>& points,
             const std::filesystem::path& file, TUnitSystem units) {
    // Declared first, so it is destroyed after the charts made below, which are destroyed in
    // reverse order of declaration.
    const TDrawingApplication app;
    std::vector<std::unique_ptr<QChart>> charts;
    // IHP first, then steam rate: the order they appear from top to bottom in the file; the vector
    // owns each chart.
    for (const TMapFigure figure : {TMapFigure::Ihp, TMapFigure::SteamRate})
        charts.emplace_back(BuildMapChart(figure, plan, points, units).Chart);
    // These charts are in no view, so they are laid out at the default 800 x 500.
    SaveCharts({charts[0].get(), charts[1].get()}, file, MapTitle(plan));
}

void PlotEnvelope(const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                  const std::filesystem::path& file, TUnitSystem units) {
    const TDrawingApplication app;
    // `false` builds the IHP chart, `true` the chart of the cut-off found.
    const std::unique_ptr<QChart> ihp(BuildEnvelopeChart(false, plan, rows, units));
    const std::unique_ptr<QChart> cutoff(BuildEnvelopeChart(true, plan, rows, units));
    // Titled as a map of the same engine, cover temperature and blast coefficient.
    SaveCharts({ihp.get(), cutoff.get()}, file, MapTitle(ConditionsOf(plan)));
}

void PlotCompare(const std::vector<TSweepPlan>& plans, const std::vector<std::vector<TPointResult>>& maps,
                 const std::filesystem::path& file, TUnitSystem units) {
    const TDrawingApplication app;
    std::vector<std::unique_ptr<QChart>> charts;
    for (const TMapFigure figure : {TMapFigure::Ihp, TMapFigure::SteamRate})
        charts.emplace_back(BuildCompareChart(figure, plans, maps, units).Chart);
    SaveCharts({charts[0].get(), charts[1].get()}, file, CompareTitle(plans));
}
