// The lists, progress bar, table, JSON and files of the map commands.
#include "cli/MapOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string_view>

#include "base/Errors.h"
#include "calc/ResultFields.h"
#include "cli/Common.h"
#include "display/NumberFormat.h"
#include "sweep/SweepCsv.h"
#include "sweep/ValueList.h"

namespace fs = std::filesystem;

std::string Cell(double value) {
    return std::isfinite(value) ? FormatReadable(value) : std::string("-");
}

std::string Column(const std::string& text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text + ' ';
}

nlohmann::ordered_json JsonNumber(double value) {
    return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

std::vector<double> ListOf(const std::string& option, const std::string& text) {
    try {
        return ParseValueList(text, '.');
    } catch (const ConversionError& e) {
        throw UsageError(option + ": " + e.what());
    }
}

TProgressBar::TProgressBar(std::ostream& err)
    : m_err(err), m_shown(&err == &std::cerr && isatty(STDERR_FILENO)) {}

TProgressBar::~TProgressBar() {
    if (m_shown && m_drawn)
        m_err << '\n' << std::flush;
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

void PrintMapTable(std::ostream& out, const INDATA& engine, const std::vector<TPointResult>& points,
                   const TLeadingColumn* leading) {
    const std::string unit = SpeedUnit(engine);
    const bool loco = engine.Loco != 0;
    const std::size_t leadingWidth =
        leading != nullptr ? std::max<std::size_t>(leading->Heading.size() + 2, 10) : 0;
    if (leading != nullptr)
        out << std::left << std::setw(static_cast<int>(leadingWidth)) << leading->Heading;
    out << std::left << std::setw(10) << ("speed " + unit) << std::setw(10) << "cut-off %" << std::setw(10)
        << "IHP" << std::setw(14) << "lb/IHP-hour" << std::setw(12) << "efficiency" << std::setw(10)
        << "MEP psi";
    if (loco)
        out << std::setw(10) << "TE lb";
    out << std::setw(12) << "blast psig"
        << "passes\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPointResult& point = points[i];
        if (leading != nullptr)
            out << Column(FormatPlain(leading->Value(i)), leadingWidth);
        out << Column(FormatPlain(point.Speed), 10) << Column(FormatPlain(point.CutoffPercent), 10);
        if (point.Status != TPointStatus::Ok) {
            out << "fault: " << Latin1ToUtf8(point.Message) << '\n';
            continue;
        }
        out << Column(Cell(PointValue(point, "Ihp")), 10) << Column(Cell(PointValue(point, "SteamRate")), 14)
            << Column(Cell(PointValue(point, "Effy")), 12) << Column(Cell(PointValue(point, "Mep")), 10);
        if (loco)
            out << Column(Cell(PointValue(point, "Teff")), 10);
        out << Column(Cell(PointValue(point, "Bpress")), 12) << point.Passes << '\n';
    }
}

nlohmann::ordered_json MapPointJson(const TPointResult& point) {
    const bool ok = point.Status == TPointStatus::Ok;
    nlohmann::ordered_json row;
    row["speed"] = point.Speed;
    row["cutoff_percent"] = point.CutoffPercent;
    row["status"] = ok ? "ok" : "fault";
    row["message"] = MessageToUtf8(ok ? std::string() : point.Message);
    row["passes"] = point.Passes;
    row["warnings"] = nlohmann::ordered_json::array();
    for (const std::string& warning : point.Warnings) row["warnings"].push_back(MessageToUtf8(warning));
    nlohmann::ordered_json results = nullptr;
    if (ok) {
        results = nlohmann::ordered_json::object();
        for (const TResultField& field : ResultFields()) {
            const double value = PointValue(point, field.Key);
            if (field.Kind == TFieldKind::Count)
                results[std::string(field.Name)] = static_cast<long long>(value);
            else
                results[std::string(field.Name)] = JsonNumber(value);
        }
    }
    row["results"] = results;
    for (const std::string_view key : kMapDerivedKeys)
        row[std::string(FindResultField(key)->Name)] = ok ? JsonNumber(PointValue(point, key)) : nullptr;
    return row;
}

nlohmann::ordered_json MapJson(const TSweepPlan& plan, const std::vector<TPointResult>& points,
                               const std::vector<std::string>& warnings) {
    nlohmann::ordered_json json;
    json["engine"] = Latin1ToUtf8(RecordName(plan.Engine));
    json["speed_unit"] = SpeedUnit(plan.Engine);
    json["tcover_degc"] = plan.TcoverC;
    json["cb"] = plan.Cb;
    json["warnings"] = nlohmann::ordered_json::array();
    for (const std::string& warning : warnings) json["warnings"].push_back(MessageToUtf8(warning));
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    std::size_t faults = 0;
    for (const TPointResult& point : points) {
        faults += point.Status != TPointStatus::Ok;
        rows.push_back(MapPointJson(point));
    }
    json["faults"] = faults;
    json["points"] = rows;
    return json;
}

void PrintPointWarnings(std::ostream& err, const INDATA& engine, const std::vector<TPointResult>& points,
                        const TPointPrefix& prefix) {
    for (std::size_t i = 0; i < points.size(); ++i)
        for (const std::string& warning : points[i].Warnings)
            err << "warning: " << (prefix ? prefix(i) : std::string()) << FormatSlot(points[i].Speed) << ' '
                << SpeedUnit(engine) << ", cut-off " << FormatSlot(points[i].CutoffPercent)
                << " %: " << warning << '\n';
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
    std::ofstream file(name, std::ios::binary);
    write(file);
    file.close();
    if (!file)
        throw CommandFailure("Failed to write '" + name + "'");
}
