// The entries of the chart plugin of steamcard-cli: a shared library, loaded only when
// charts are asked for, so that the program links no Qt library. It draws with the
// windows' chart code.
// The plugin and the program are built together from one tree; the entry's name carries
// the version of its arguments, so a plugin of another build is refused, not misread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Units.h"
#include "present/Report.h"
#include "sweep/Envelope.h"
#include "sweep/Study.h"
#include "sweep/Sweep.h"

// The plugin's file name; beside the program in the build tree, in lib/steamcard when
// installed.
inline constexpr const char* kPlotPluginFile = "libsteamcard_plot.so";

// The name of the entry the plugin exports with C linkage.
inline constexpr const char* kPlotMapEntry = "steamcard_plot_map_v2";

// Draws the IHP chart above the steam-rate chart of the map `points` of `plan` into the
// PNG or SVG file `file`, offscreen, in `units` (every entry takes them). Returns the empty text, or what
// failed and why; it throws nothing.
using TPlotMapEntry = std::string (*)(const TSweepPlan& plan, const std::vector<TPointResult>& points,
                                      const std::string& file, TUnitSystem units);

// The name of the entry that draws a comparison of engines.
inline constexpr const char* kPlotCompareEntry = "steamcard_plot_compare_v2";

// A comparison draws each engine in its own colour and each cut-off in its own line
// style: at most this many of each can be told apart.
inline constexpr std::size_t kMaxPlottedEngines = 8;
inline constexpr std::size_t kMaxPlottedCutoffs = 6;

// Draws the IHP chart above the steam-rate chart of the maps `maps` of `plans` (the same
// points, one engine each) into the PNG or SVG file `file`, offscreen. Returns the empty
// text, or what failed and why; it throws nothing.
using TPlotCompareEntry = std::string (*)(const std::vector<TSweepPlan>& plans,
                                          const std::vector<std::vector<TPointResult>>& maps,
                                          const std::string& file, TUnitSystem units);

// The boiler-limited curve: IHP above cut-off, both against speed, into `file` (PlotEnvelope).
inline constexpr const char* kPlotEnvelopeEntry = "steamcard_plot_envelope_v2";
using TPlotEnvelopeEntry = std::string (*)(const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                                           const std::string& file, TUnitSystem units);

// The entry that draws a parameter study: the IHP chart above the steam-rate chart, each
// against the varied field's value, into `file`; as the map's entry, it throws nothing.
inline constexpr const char* kPlotStudyEntry = "steamcard_plot_study_v2";
using TPlotStudyEntry = std::string (*)(const TStudyPlan& plan, const std::vector<TPointResult>& points,
                                        const std::string& file, TUnitSystem units);

// The entry that lays out the engine report and writes it as PDF into `pdf` (the bytes of
// the file, which the caller writes); as the others, it returns the empty text or what
// failed, and throws nothing.
inline constexpr const char* kReportEntry = "steamcard_report_v1";
using TReportPdfEntry = std::string (*)(const TReport& report, std::string& pdf);
