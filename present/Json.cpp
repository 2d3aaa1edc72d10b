/*
 * Builds the pieces shared by the JSON outputs. A non-finite figure becomes an explicit null, a
 * message is made UTF-8 by re-encoding it from Latin-1 unless it already is UTF-8, and the units
 * object is keyed by published names in the caller's order.
 */
#include "present/Json.h"

#include <cmath>

#include "base/TextConversion.h"
#include "library/Record.h"

nlohmann::ordered_json JsonNumber(double value) {
    return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

std::string MessageToUtf8(std::string_view text) {
    return ConvertText(text, "UTF-8", "UTF-8") ? std::string(text) : Latin1ToUtf8(text);
}

nlohmann::ordered_json FigureUnitsJson(std::span<const TResultField* const> fields, TUnitSystem units) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const TResultField* field : fields) json[field->NameIn(units)] = std::string(field->UnitIn(units));
    return json;
}
