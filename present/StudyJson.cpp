/*
 * Builds a study's JSON: the engine, the varied key with its values converted, the map's
 * conditions, then one object per point headed by its field value and completed with the map
 * point's keys. The fault count, points and units follow in that order, since ordered_json keeps
 * insertion order.
 */
#include "present/PlanTexts.h"
#include "present/StudyJson.h"

#include "present/MapJson.h"

double ShownFieldValue(const TStudyPlan& plan, double value, TUnitSystem units) {
    return ShownValue(value, plan.FieldQuantity(), units);
}

nlohmann::ordered_json StudyJson(const TStudyPlan& plan, const std::vector<TPointResult>& points,
                                 const std::vector<std::string>& warnings, TUnitSystem units) {
    const std::string key = StudyFieldKey(plan, units);
    nlohmann::ordered_json json;
    json["engine"] = Latin1ToUtf8(RecordName(plan.Engine));
    json["vary"] = key;
    json["values"] = nlohmann::ordered_json::array();
    for (const double value : plan.Values) json["values"].push_back(ShownFieldValue(plan, value, units));
    AddMapConditionsJson(json, plan.Engine, plan.TcoverC, plan.Cb, warnings, units);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < points.size(); ++i) {
        nlohmann::ordered_json row;
        row[key] = ShownFieldValue(plan, plan.ValueAt(i), units);
        // update merges the map point's keys after the varied key; a map key with the same name
        // would replace it.
        row.update(MapPointJson(points[i], plan.Engine, units));
        rows.push_back(row);
    }
    json["faults"] = FaultCount(points);
    json["points"] = rows;
    json["units"] = MapUnitsJson(units);
    return json;
}
