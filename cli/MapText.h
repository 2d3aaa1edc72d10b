// What the map commands (sweep, study) print alike: the progress bar, a LIST argument,
// the table for people and the JSON of one point.
#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/Sweep.h"

// A LIST as a bad argument (UsageError naming `option`) when it does not read.
std::vector<double> ListOf(const std::string& option, const std::string& text);

// "[#####.....]  120/400" redrawn in place on a terminal's standard error.
class TProgressBar {
  public:
    explicit TProgressBar(std::ostream& err);
    ~TProgressBar();
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    void operator()(std::size_t done, std::size_t total);

  private:
    std::ostream& m_err;
    bool m_shown;
    bool m_drawn = false;
};

// A column of the table before the map's own: its heading and the value of each point.
struct TLeadingColumn {
    std::string Heading;
    std::function<double(std::size_t)> Value;
};

// One line per point of `engine`: the map's figures in the display's number format, or
// the fault; with `leading`, that column first.
void PrintMapTable(std::ostream& out, const INDATA& engine, const std::vector<TPointResult>& points,
                   const TLeadingColumn* leading = nullptr);

// A point as the JSON of a map: speed, cut-off, status, message, passes, warnings, the
// results and the map's derived figures (null when it faulted).
nlohmann::ordered_json MapPointJson(const TPointResult& point);

// --plot names a .png or .svg file: empty, or why it does not.
std::string ChartName(std::string& name);

// The point warnings on the error stream, one line each, naming the point.
void PrintPointWarnings(std::ostream& err, const INDATA& engine, const std::vector<TPointResult>& points);
