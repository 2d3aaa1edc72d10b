// The lists, progress bar, table, JSON and files of the map commands.
#include "cli/MapOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <span>
#include <string_view>

#include "base/Errors.h"
#include "base/FileAccess.h"
#include "base/Units.h"
#include "cli/Common.h"
#include "display/NumberFormat.h"
#include "present/Figures.h"
#include "present/Notices.h"
#include "present/SweepCsv.h"
#include "sweep/ValueList.h"

namespace fs = std::filesystem;

std::string Cell(double value) {
    return std::isfinite(value) ? FormatReadable(value) : std::string("-");
}

std::string Column(const std::string& text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text + ' ';
}

std::string SpeedHeading(const INDATA& engine, TUnitSystem units) {
    return "speed " + SpeedUnit(engine, units);
}

std::size_t SpeedWidth(const INDATA& engine, TUnitSystem units) {
    return std::max<std::size_t>(10, SpeedHeading(engine, units).size() + 1);
}

std::vector<double> ListOf(const std::string& option, const std::string& text) {
    try {
        return ParseValueList(text, '.');
    } catch (const ConversionError& e) {
        throw UsageError(option + ": " + e.what());
    }
}

std::vector<double> CalculatedSpeeds(const std::vector<double>& given, const INDATA& engine,
                                     TUnitSystem units) {
    std::vector<double> speeds;
    speeds.reserve(given.size());
    for (const double speed : given) speeds.push_back(GivenToImperial(speed, SpeedQuantity(engine), units));
    return speeds;
}

TProgressBar::TProgressBar(std::ostream& err)
    : m_err(err), m_shown(&err == &std::cerr && isatty(STDERR_FILENO)) {}

TProgressBar::~TProgressBar() {
    if (m_shown && m_drawn)
        m_err << '\n' << std::flush;
}

void TProgressBar::Clear() {
    if (m_shown && m_drawn)
        m_err << "\r\033[K";
    m_drawn = false;
}

void TProgressBar::operator()(std::size_t done, std::size_t total) {
    if (!m_shown || total == 0)
        return;
    constexpr std::size_t kWidth = 40;
    const std::size_t filled = done * kWidth / total;
    m_err << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << done << '/'
          << total << std::flush;
    m_drawn = true;
}

namespace {

std::size_t LeadingWidth(const TLeadingColumn* leading) {
    return leading != nullptr ? std::max<std::size_t>(leading->Heading.size() + 2, 10) : 0;
}

}  // namespace

void PrintMapTableHeader(std::ostream& out, const INDATA& engine, TUnitSystem units,
                         const TLeadingColumn* leading) {
    const std::size_t speedWidth = SpeedWidth(engine, units);
    const bool metric = units == TUnitSystem::Metric;
    if (leading != nullptr)
        out << std::left << std::setw(static_cast<int>(LeadingWidth(leading))) << leading->Heading;
    out << std::left << std::setw(static_cast<int>(speedWidth)) << SpeedHeading(engine, units)
        << std::setw(10) << "cut-off %" << std::setw(10) << (metric ? "IP kW" : "IHP") << std::setw(14)
        << (metric ? "kg/kWh" : "lb/IHP-hour") << std::setw(12) << "efficiency" << std::setw(10)
        << (metric ? "MEP bar" : "MEP psi");
    if (engine.Loco != 0)
        out << std::setw(10) << (metric ? "TE kN" : "TE lb");
    out << std::setw(12) << (metric ? "blast kPa g" : "blast psig") << "passes\n";
}

void PrintMapTableRow(std::ostream& out, const INDATA& engine, std::size_t index, const TPointResult& point,
                      TUnitSystem units, const TLeadingColumn* leading) {
    if (leading != nullptr)
        out << Column(FormatPlain(leading->Value(index)), LeadingWidth(leading));
    const TShownPoint shown = ShowPoint(engine, point, units);
    out << Column(FormatPlain(shown.Speed), SpeedWidth(engine, units))
        << Column(FormatPlain(point.CutoffPercent), 10);
    if (point.Status != TPointStatus::Ok) {
        out << "fault: " << Latin1ToUtf8(point.Message) << '\n';
        return;
    }
    out << Column(Cell(shown[TFigure::Ihp]), 10) << Column(Cell(shown[TFigure::SteamRate]), 14)
        << Column(Cell(shown[TFigure::Effy]), 12) << Column(Cell(shown[TFigure::Mep]), 10);
    if (engine.Loco != 0)
        out << Column(Cell(shown[TFigure::Teff]), 10);
    out << Column(Cell(shown[TFigure::Bpress]), 12) << point.Passes << '\n';
}

void PrintMapTable(std::ostream& out, const INDATA& engine, const std::vector<TPointResult>& points,
                   TUnitSystem units, const TLeadingColumn* leading) {
    PrintMapTableHeader(out, engine, units, leading);
    for (std::size_t i = 0; i < points.size(); ++i)
        PrintMapTableRow(out, engine, i, points[i], units, leading);
}

void PrintPointWarning(std::ostream& err, const INDATA& engine, const TPointResult& point, TUnitSystem units,
                       const std::string& prefix) {
    for (const TPointNotice& notice : PointNotices(std::span(&point, 1)))
        if (notice.Warning)
            err << "warning: " << prefix << FormatSlot(ShownSpeed(point.Speed, engine, units)) << ' '
                << SpeedUnit(engine, units) << ", cut-off " << FormatSlot(point.CutoffPercent)
                << " %: " << notice.Text << '\n';
}

void PrintPointWarnings(std::ostream& err, const INDATA& engine, const std::vector<TPointResult>& points,
                        TUnitSystem units, const TPointPrefix& prefix) {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!points[i].Warnings.empty())
            PrintPointWarning(err, engine, points[i], units, prefix ? prefix(i) : std::string());
}

void PrintFaultCount(std::ostream& err, const std::vector<TPointResult>& points, const std::string& prefix) {
    PrintFaultCount(err, FaultCount(points), points.size(), prefix);
}

void PrintFaultCount(std::ostream& err, std::size_t faults, std::size_t points, const std::string& prefix) {
    if (faults != 0)
        err << prefix << faults << " of " << points << " points faulted\n";
}

std::string ChartName(std::string& name) {
    std::string extension = fs::path(name).extension().string();
    for (char& ch : extension)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    if (extension == ".png" || extension == ".svg")
        return {};
    return "'" + name + "' is not a .png or .svg file name";
}

void WriteFile(const std::string& name, const std::function<void(std::ostream&)>& write) {
    TOutputFile file(name);
    write(file.Stream());
    file.Close();
}

TOutputFile::TOutputFile(const std::string& name) : m_name(name), m_written(name) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    const bool exists = std::filesystem::exists(status);
    if (!exists || std::filesystem::is_regular_file(status)) {
        // A file the user may not write is refused as writing it would be, not replaced.
        if (exists && ::access(name.c_str(), W_OK) != 0)
            throw FileError(WriteFailure(name, errno != 0 ? errno : EACCES));
        m_written = name + ".partial";
    }
    errno = 0;
    m_file.open(m_written, std::ios::binary);
    if (!m_file.is_open() && exists && m_written != name) {
        // A file the user may write in a folder they may not: written where it stands.
        m_written = name;
        errno = 0;
        m_file.open(m_written, std::ios::binary);
    }
    if (!m_file.is_open())
        throw FileError(WriteFailure(name, errno != 0 ? errno : EIO));
    errno = 0;
}

TOutputFile::~TOutputFile() {
    if (m_closed || m_written == m_name)
        return;
    m_file.close();
    std::error_code ignored;  // nothing to tell: the run has failed already, and said why
    std::filesystem::remove(m_written, ignored);
}

void TOutputFile::Close() {
    m_closed = true;
    m_file.close();
    // A stream reports no reason of its own: errno holds the failed write's or close's.
    const int failure = !m_file ? (errno != 0 ? errno : EIO) : 0;
    if (m_written != m_name) {
        std::error_code error;
        if (failure == 0)
            std::filesystem::rename(m_written, m_name, error);
        if (failure != 0 || error) {
            std::error_code ignored;
            std::filesystem::remove(m_written, ignored);
            throw FileError(WriteFailure(m_name, failure != 0 ? failure : error.value()));
        }
        return;
    }
    if (failure != 0)
        throw FileError(WriteFailure(m_name, failure));
}
