// What the map commands (sweep, compare, envelope, study) share: their lists, their progress
// bar, the table and JSON of a map, and the checks of their file options.
#pragma once

#include <cstddef>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "base/Units.h"
#include "present/MapJson.h"
#include "present/ShownPoint.h"
#include "sweep/Sweep.h"

// A LIST as a bad argument (UsageError naming `option`) when it does not read.
std::vector<double> ListOf(const std::string& option, const std::string& text);

// Speeds of `engine` given in `units` as the calculation takes them: a locomotive's km/h
// in mph (a speed that is exactly an imperial one comes back to it bit for bit).
std::vector<double> CalculatedSpeeds(const std::vector<double>& given, const INDATA& engine,
                                     TUnitSystem units);

// "[#####.....]  120/400" redrawn in place on a terminal's standard error; nothing
// anywhere else.
class TProgressBar {
  public:
    explicit TProgressBar(std::ostream& err);
    ~TProgressBar();
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    void operator()(std::size_t done, std::size_t total);
    // Takes the bar off its line, so that a message can be written there; the next call
    // draws it again.
    void Clear();

  private:
    std::ostream& m_err;
    bool m_shown;
    bool m_drawn = false;
};

// A figure in a cell of a table, in the display's number format; "-" when it is not a
// finite number.
std::string Cell(double value);
// A cell of a table, left-aligned in its column; a text that fills the column has a blank
// after it, so that it does not run into the next (a cut-off of 0.000000001 %).
std::string Column(const std::string& text, std::size_t width);
// The heading of a table's speed column, "speed mph", and the column's width: 10, or
// wider for a heading that would fill it ("speed km/h").
std::string SpeedHeading(const INDATA& engine, TUnitSystem units);
std::size_t SpeedWidth(const INDATA& engine, TUnitSystem units);
// A column of the table before the map's own: its heading and the value of each point.
struct TLeadingColumn {
    std::string Heading;
    std::function<double(std::size_t)> Value;
};

// One line per point of `engine`: the map's figures in the display's number format, or
// the fault; with `leading`, that column first. Speeds, figures and headings in `units`.
void PrintMapTable(std::ostream& out, const INDATA& engine, const std::vector<TPointResult>& points,
                   TUnitSystem units, const TLeadingColumn* leading = nullptr);
// The parts of PrintMapTable, for a table printed as its points finish: the heading line,
// and the line of the point at `index` of the plan.
void PrintMapTableHeader(std::ostream& out, const INDATA& engine, TUnitSystem units,
                         const TLeadingColumn* leading = nullptr);
void PrintMapTableRow(std::ostream& out, const INDATA& engine, std::size_t index, const TPointResult& point,
                      TUnitSystem units, const TLeadingColumn* leading = nullptr);

// What names the point with index i before its speed in a warning ("LMS Black Five, " or
// "lap_in = 1.125, "); nothing when empty.
using TPointPrefix = std::function<std::string(std::size_t)>;

// Each point's warnings on `err`, the point named: "warning: 45 mph, cut-off 25 %: ...",
// after the point's prefix; the speed in `units`.
void PrintPointWarnings(std::ostream& err, const INDATA& engine, const std::vector<TPointResult>& points,
                        TUnitSystem units, const TPointPrefix& prefix = {});
// The warnings of one point, after `prefix`.
void PrintPointWarning(std::ostream& err, const INDATA& engine, const TPointResult& point, TUnitSystem units,
                       const std::string& prefix = {});

// "3 of 40 points faulted" on the error stream after `prefix`, when any did.
void PrintFaultCount(std::ostream& err, const std::vector<TPointResult>& points,
                     const std::string& prefix = {});
// The same of `faults` counted among `points` as they finished.
void PrintFaultCount(std::ostream& err, std::size_t faults, std::size_t points,
                     const std::string& prefix = {});

// A --plot FILE is a .png or .svg file: the empty text, or why not (a CLI11 validator).
std::string ChartName(std::string& name);

// A file written by a command: FileError with the system's reason ("Failed to write
// 'out.csv': No space left on device") when it cannot be created, or when Close finds
// that a write failed. A regular file is written beside itself ("out.csv.partial") and
// takes the place of the file of its name only when Close finds it whole, so a run that
// fails or stops part way leaves an earlier file as it was; a device or pipe is written
// as it stands.
class TOutputFile {
  public:
    explicit TOutputFile(const std::string& name);
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    std::ostream& Stream() { return m_file; }
    void Close();

  private:
    std::string m_name;
    std::string m_written;  // the file written: m_name, or the partial one beside it
    bool m_closed = false;
    std::ofstream m_file;
};

// Writes `name` through `write`; FileError with the system's reason when the file cannot
// be written.
void WriteFile(const std::string& name, const std::function<void(std::ostream&)>& write);
