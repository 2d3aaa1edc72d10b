// The CSV of a performance map, written alike by the command line and the windows.
#include "sweep/SweepCsv.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "calc/ResultFields.h"

namespace {

// Columns of the point itself; a key of the results that repeats one of them is not
// written twice.
constexpr std::string_view kPointColumns[] = {"engine", "speed",  "speed_unit", "cutoff_percent", "tcover_C",
                                              "cb",     "status", "message",    "passes"};
constexpr std::string_view kSteamRateKey = "SteamRate";
constexpr std::string_view kMepKey = "Mep";

bool IsPointColumn(std::string_view key) {
    for (const std::string_view column : kPointColumns)
        if (column == key)
            return true;
    return false;
}

// A field quoted when it holds a comma, a quote or a line break; quotes doubled.
std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char ch : text) {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    return quoted + '"';
}

std::string Figure(double value) {
    return std::isfinite(value) ? ExactNumber(value) : std::string();
}

std::string MessageOf(const TPointResult& point) {
    if (point.Status == TPointStatus::Fault)
        return point.Message;
    std::string joined;
    for (const std::string& note : point.Notes) joined += (joined.empty() ? "" : "; ") + note;
    return joined;
}

}  // namespace

std::string SpeedUnit(const INDATA& engine) {
    return engine.Loco != 0 ? "mph" : "rpm";
}

std::string ExactNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void WriteSweepCsv(std::ostream& out, const TSweepPlan& plan, const std::vector<TPointResult>& points) {
    const char* separator = "";
    for (const std::string_view column : kPointColumns) {
        out << separator << column;
        separator = ",";
    }
    for (const TResultField& field : ResultFields())
        if (!IsPointColumn(field.Key))
            out << ',' << field.Key;
    out << ",steam_rate_lb_per_ihp_h,mep_psi\r\n";

    const std::string engine = Field(Latin1ToUtf8(RecordName(plan.Engine)));
    const std::string unit = SpeedUnit(plan.Engine);
    for (const TPointResult& point : points) {
        if (point.Status == TPointStatus::Cancelled)
            continue;
        const bool ok = point.Status == TPointStatus::Ok;
        out << engine << ',' << ExactNumber(point.Speed) << ',' << unit << ','
            << ExactNumber(point.CutoffPercent) << ',' << ExactNumber(plan.TcoverC) << ','
            << ExactNumber(plan.Cb) << ',' << (ok ? "ok" : "fault") << ','
            << Field(Latin1ToUtf8(MessageOf(point))) << ',' << point.Passes;
        for (const TResultField& field : ResultFields())
            if (!IsPointColumn(field.Key))
                out << ',' << (ok ? Figure(PointValue(point, field.Key)) : std::string());
        out << ',' << (ok ? Figure(PointValue(point, kSteamRateKey)) : std::string()) << ','
            << (ok ? Figure(PointValue(point, kMepKey)) : std::string()) << "\r\n";
    }
}
