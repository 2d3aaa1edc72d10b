// Charts drawn into PNG or SVG files: the windows' exports, and the command line's
// drawings of maps, comparisons and boiler-limited curves.
#pragma once

#include <QString>
#include <filesystem>
#include <vector>

#include "base/Units.h"
#include "sweep/Envelope.h"
#include "sweep/Sweep.h"

class QChart;

// Draws charts one below the other into a PNG or SVG file, by the file's extension; an
// SVG file carries `title` as its document title. A chart shown in a view is drawn at its
// size there; one that is not is laid out at `width` x `height`. Throws std::runtime_error
// naming the file when it cannot be written or its extension is neither ".png" nor ".svg".
void SaveCharts(const std::vector<QChart*>& charts, const std::filesystem::path& file, const QString& title,
                int width = 800, int height = 500);

// The IHP and steam-rate charts of a map, one below the other, into a PNG or SVG file,
// for a program without windows: a QApplication is made for the drawing when there is
// none, on the offscreen platform unless QT_QPA_PLATFORM names another. Throws as
// SaveCharts does.
void PlotMap(const TSweepPlan& plan, const std::vector<TPointResult>& points,
             const std::filesystem::path& file, TUnitSystem units = TUnitSystem::Imperial);

// The IHP and steam-rate comparison charts, one below the other, into a PNG or SVG
// file, as PlotMap draws a map's.
void PlotCompare(const std::vector<TSweepPlan>& plans, const std::vector<std::vector<TPointResult>>& maps,
                 const std::filesystem::path& file, TUnitSystem units = TUnitSystem::Imperial);

// The boiler-limited curve's charts (BuildEnvelopeChart), IHP then the cut-off found, into
// a PNG or SVG file as PlotMap draws a map's.
void PlotEnvelope(const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                  const std::filesystem::path& file, TUnitSystem units = TUnitSystem::Imperial);
