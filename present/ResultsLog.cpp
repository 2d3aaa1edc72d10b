// Rows of the results log from the published results table, appended to the file.
#include "present/ResultsLog.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "base/CsvText.h"
#include "calc/PCalcUnit.h"
#include "present/Figures.h"

namespace {

// A figure as short as gives it back exactly; empty when it is not a number.
std::string Figure(double value, TFieldKind kind) {
    // A finite count is written as a whole integer. A real value, or a non-finite count, goes
    // through CsvFigure.
    if (kind == TFieldKind::Count && std::isfinite(value))
        return std::to_string(static_cast<long long>(value));
    return CsvFigure(value);
}

// Each name is preceded by a comma, so `line` must already hold its first column.
template <class Fields>
void AddHeaders(std::string& line, const Fields& fields, TUnitSystem units) {
    for (const TResultField& field : fields) line += ',' + field.NameIn(units);
}

template <class Fields>
void AddFigures(std::string& line, const Fields& fields, const TPCalcUnit& calc, TUnitSystem units) {
    for (const TResultField& field : fields) line += ',' + Figure(field.ValueIn(calc, units), field.Kind);
}

// The column that tells a log's units.
std::string UnitsColumn(TUnitSystem units) {
    return ResultField(TFigure::Stcons).NameIn(units);
}

}  // namespace

std::string ResultsLogHeader(TUnitSystem units) {
    // The speed's unit follows the kind: mph (km/h) for a locomotive, rpm for a stationary
    // engine.
    std::string line = "date_time,engine,kind,speed,cutoff_percent,tcover_degc,cb";
    AddHeaders(line, ResultFields(), units);
    AddHeaders(line, DerivedFields(), units);
    return line;
}

// A comma is added after the header so that the last column also matches ",name,". The header is
// metric only if the metric steam-consumption column is present; anything else, an empty line
// included, is taken as imperial.
TUnitSystem ResultsLogUnits(const std::string& header) {
    const std::string metric = ',' + UnitsColumn(TUnitSystem::Metric) + ',';
    return (header + ',').find(metric) != std::string::npos ? TUnitSystem::Metric : TUnitSystem::Imperial;
}

// The error_code overloads keep a missing or unreadable file from throwing. A missing or
// zero-length file returns none, which AppendResultsLog treats as a fresh log that needs a header.
std::optional<TUnitSystem> ResultsLogFileUnits(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0)
        return std::nullopt;
    std::ifstream in(file);
    std::string header;
    std::getline(in, header);
    return ResultsLogUnits(header);
}

// The columns must stay in the header's order: stamp, engine, kind, the four inputs, then the
// results and derived fields.
std::string ResultsLogRow(const TPCalcUnit& calc, const TOperatingPoint& point, const std::string& stamp,
                          TUnitSystem units) {
    std::string line =
        stamp + ',' + CsvField(calc.Name) + ',' + (calc.Loco != 0 ? "locomotive" : "stationary");
    for (const double input : {point.Speed, point.CutoffPercent, point.Tcover, point.Cb})
        line += ',' + Figure(input, TFieldKind::Real);
    AddFigures(line, ResultFields(), calc, units);
    AddFigures(line, DerivedFields(), calc, units);
    return line;
}

// localtime_r fills `local` with local time. The 19-character stamp fits the 32-byte buffer.
std::string ResultsLogStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool AppendResultsLog(const std::filesystem::path& file, const TPCalcUnit& calc, const TOperatingPoint& point,
                      std::string& error, TUnitSystem units) {
    // The units check happens before the file is opened, so a log in the other system is left
    // untouched.
    const std::optional<TUnitSystem> logUnits = ResultsLogFileUnits(file);
    const bool fresh = !logUnits;
    if (logUnits && *logUnits != units) {
        error = "The results log \"" + file.string() + "\" holds " + std::string(UnitSystemName(*logUnits)) +
                " figures: a row in " + std::string(UnitSystemName(units)) +
                " units is not added to it (name another log, or use the log's units)";
        return false;
    }
    // "a" never truncates: every row stays, whatever ran before.
    std::FILE* out = std::fopen(file.string().c_str(), "a");
    if (out == nullptr) {
        error = "The results log \"" + file.string() + "\" cannot be opened: " + std::strerror(errno);
        return false;
    }
    // For a fresh log the header and the row go out together in a single fwrite.
    std::string text;
    if (fresh)
        text = ResultsLogHeader(units) + '\n';
    text += ResultsLogRow(calc, point, ResultsLogStamp(), units) + '\n';
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // errno is saved right after the write because fclose may change it; a failed write reports
    // the saved value, and a failed close reports the current one.
    const int writeErrno = errno;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        error = "The results log \"" + file.string() +
                "\" could not be written: " + std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}
