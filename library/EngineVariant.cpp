// Variants of an engine: the fields to change read from "KEY=VALUE" texts, the variant
// made from its base, and stored.
#include "library/EngineVariant.h"

#include <algorithm>
#include <cstring>

#include "library/EngineText.h"
#include "library/Shed.h"

TFieldSettings ParseFieldSettings(const std::vector<std::string>& texts) {
    TFieldSettings result;
    std::vector<TFieldSetting> settings;
    for (const std::string& text : texts) {
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            result.Problems.push_back("'" + text + "': no '=VALUE'");
            continue;
        }
        const std::string key = text.substr(0, equals);
        // A key in either system ("lap_in", "lap_mm"); the value is read in the key's unit,
        // as an import reads the column of that key.
        TUnitSystem units = TUnitSystem::Imperial;
        const TEngineField* field = FindEngineFieldInUnits(key, units);
        if (field == nullptr) {
            result.Problems.push_back("'" + key + "' is not a field of an engine");
            continue;
        }
        if (std::any_of(settings.begin(), settings.end(),
                        [field](const TFieldSetting& setting) { return setting.Field == field; })) {
            result.Problems.push_back(key + ": given twice");
            continue;
        }
        // Read into a record of its own, as an import reads the cell, and taken from there.
        INDATA read{};
        if (const auto problem = ReadEngineField(*field, std::string_view(text).substr(equals + 1), read, units)) {
            result.Problems.push_back(key + ": " + *problem);
            continue;
        }
        settings.push_back({field, EngineFieldValue(read, *field)});
    }
    if (result.Problems.empty())
        result.Settings = std::move(settings);
    return result;
}

INDATA DeriveEngine(const INDATA& base, const std::vector<TFieldSetting>& settings,
                    std::string_view latin1Name) {
    INDATA variant = base;
    std::memset(variant.Name, 0, sizeof variant.Name);
    SetRecordName(variant, latin1Name);
    for (const TFieldSetting& setting : settings) SetEngineField(variant, *setting.Field, setting.Value);
    return variant;
}

bool LibraryHolds(const TShed& shed, std::string_view latin1Name) {
    return std::any_of(shed.Engines().begin(), shed.Engines().end(),
                       [latin1Name](const INDATA& record) { return RecordName(record) == latin1Name; });
}

bool StoreVariant(TShed& shed, const INDATA& variant) {
    return ImportIntoLibrary(shed, {variant}, false);
}
