/*
 * Turns a sweep's points into map JSON. MapJson writes the engine name and conditions through
 * AddMapConditionsJson, then one row per point through MapPointJson, with the fault count. Figures
 * come from ShowPoint, already in the chosen unit system. MapUnitsJson lists the results first and
 * then kMapDerivedFigures, the same figures in the same order a row publishes, so the two must
 * change together.
 */
#include "present/MapJson.h"

#include <algorithm>

#include "present/Json.h"
#include "present/SweepCsv.h"

nlohmann::ordered_json MapPointJson(const TPointResult& point, const INDATA& engine, TUnitSystem units) {
    // A faulted point keeps its speed, cut-off, passes, message and warnings, but "results" and
    // each derived figure are null. An ok point gets an empty message.
    const bool ok = point.Status == TPointStatus::Ok;
    const TShownPoint shown = ShowPoint(engine, point, units);
    nlohmann::ordered_json row;
    row["speed"] = shown.Speed;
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
            const double value = shown[field.Figure];
            // Count fields (passes) are cast to an integer so they appear without a fraction; Real
            // fields go through JsonNumber, so NaN or infinity becomes null.
            if (field.Kind == TFieldKind::Count)
                results[field.NameIn(units)] = static_cast<long long>(value);
            else
                results[field.NameIn(units)] = JsonNumber(value);
        }
    }
    row["results"] = results;
    for (const TFigure figure : kMapDerivedFigures)
        row[ResultField(figure).NameIn(units)] = ok ? JsonNumber(shown[figure]) : nullptr;
    return row;
}

nlohmann::ordered_json MapUnitsJson(TUnitSystem units) {
    std::vector<const TResultField*> fields;
    for (const TResultField& field : ResultFields()) fields.push_back(&field);
    for (const TFigure figure : kMapDerivedFigures) fields.push_back(&ResultField(figure));
    return FigureUnitsJson(fields, units);
}

void AddMapConditionsJson(nlohmann::ordered_json& json, const INDATA& engine, double tcoverC, double cb,
                          const std::vector<std::string>& warnings, TUnitSystem units) {
    json["speed_unit"] = SpeedUnit(engine, units);
    json["tcover_degc"] = tcoverC;
    json["cb"] = cb;
    json["warnings"] = nlohmann::ordered_json::array();
    for (const std::string& warning : warnings) json["warnings"].push_back(MessageToUtf8(warning));
}

nlohmann::ordered_json MapJson(const TSweepPlan& plan, const std::vector<TPointResult>& points,
                               const std::vector<std::string>& warnings, TUnitSystem units) {
    nlohmann::ordered_json json;
    json["engine"] = Latin1ToUtf8(RecordName(plan.Engine));
    AddMapConditionsJson(json, plan.Engine, plan.TcoverC, plan.Cb, warnings, units);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const TPointResult& point : points) rows.push_back(MapPointJson(point, plan.Engine, units));
    // ordered_json keeps insertion order, so "faults" comes before the possibly long "points"
    // array.
    json["faults"] = FaultCount(points);
    json["points"] = rows;
    return json;
}

// Counts every status other than Ok, so any non-Ok status counts as a fault.
std::size_t FaultCount(const std::vector<TPointResult>& points) {
    return static_cast<std::size_t>(
        std::count_if(points.begin(), points.end(),
                      [](const TPointResult& point) { return point.Status != TPointStatus::Ok; }));
}
