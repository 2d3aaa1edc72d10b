// The chart plugin, found from the program's own place only: beside the program in the
// build tree, then in the plugin folder of an installation (lib/<multiarch>/steamcard beside bin/).
// No path is taken from the command line or the environment.
#pragma once

#include <filesystem>
#include <vector>

#include "library/ProgramFiles.h"
#include "present/PlotEntries.h"

// The folders the plugin is looked for in, in order, for a program in `exeDir`; empty
// when `exeDir` is.
std::vector<std::filesystem::path> ChartPluginFolders(
    const std::filesystem::path& exeDir = ExecutableFolder());

// Loads the plugin (it stays loaded) and returns its entry. Throws CommandFailure naming
// the places looked in when there is no plugin, or the loader's reason when the file found
// does not load or lacks the entry.
TPlotMapEntry LoadChartPlugin(const std::filesystem::path& exeDir = ExecutableFolder());
// The same for the entry that draws the boiler-limited curve.
TPlotEnvelopeEntry LoadEnvelopeChartPlugin(const std::filesystem::path& exeDir = ExecutableFolder());

// The same for the entry that draws a comparison of engines.
TPlotCompareEntry LoadCompareChartPlugin(const std::filesystem::path& exeDir = ExecutableFolder());

// The same for the entry that draws a parameter study.
TPlotStudyEntry LoadStudyChartPlugin(const std::filesystem::path& exeDir = ExecutableFolder());

// The same for the entry that lays out and writes the engine report.
TReportPdfEntry LoadReportPlugin(const std::filesystem::path& exeDir = ExecutableFolder());
