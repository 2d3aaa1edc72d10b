// The engine library as CSV and JSON: writing every record, reading and checking every
// value of a text, and merging imported engines into a library.
#include "library/EngineText.h"

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

#include "base/CsvText.h"
#include "library/EngineFields.h"
#include "library/Shed.h"

namespace {

constexpr const char* kNameField = "name";

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// ---- checking one value ----

// The record's name from UTF-8: 1 to 29 characters of Latin-1, without NUL.
std::optional<std::string> NameProblem(std::string_view utf8, std::string& latin1) {
    if (!Utf8ToLatin1(utf8, latin1))
        return Quoted(utf8) + " " + Latin1NameProblem(utf8).value_or("is not UTF-8 text");
    if (latin1.empty())
        return std::string("is empty");
    if (latin1.find('\0') != std::string::npos)
        return Quoted(utf8) + " holds a NUL character";
    if (latin1.size() > kMaxNameLength)
        return Quoted(utf8) + " has " + std::to_string(latin1.size()) + " characters, at most " +
               std::to_string(kMaxNameLength) + " fit";
    return std::nullopt;
}

// A number's text: an optional sign and from_chars's plain decimal or exponent form; blanks
// around it are allowed, as spreadsheets write them.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    return text;
}

std::optional<std::string> ReadInteger(std::string_view text, std::int32_t& value) {
    const std::string_view s = Trimmed(text);
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return Quoted(text) + " is out of range";
    if (s.empty() || result.ec != std::errc() || result.ptr != s.data() + s.size())
        return Quoted(text) + " is not a whole number";
    return std::nullopt;
}

// A real in the record's units. A value in metric units is read to a long double's
// digits and converted: a text written by RecordValueText gives the stored double back.
template <class Number>
std::optional<std::string> ReadNumber(std::string_view text, Number& value) {
    const std::string_view s = Trimmed(text);
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || (result.ec != std::errc() && result.ec != std::errc::result_out_of_range) ||
        result.ptr != s.data() + s.size())
        return Quoted(text) + " is not a number";
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(value))
        return Quoted(text) + " is not a finite number";
    return std::nullopt;
}

std::optional<std::string> ReadReal(std::string_view text, const TEngineField& field, TUnitSystem units,
                                    double& value) {
    if (units == TUnitSystem::Imperial || !Converts(field.Quantity))
        return ReadNumber(text, value);
    long double metric = 0;
    if (auto problem = ReadNumber(text, metric))
        return problem;
    value = ToImperial(metric, field.Quantity, units);
    if (!std::isfinite(value))
        return Quoted(text) + " is not a finite number";
    return std::nullopt;
}

// A stored real as text in the units given.
std::string ValueText(const INDATA& engine, const TEngineField& field, TUnitSystem units) {
    return field.Real != nullptr ? RecordValueText(RealField(engine, field.Real), field.Quantity, units)
                                 : std::to_string(engine.*field.Integer);
}

// The field of a column or JSON key, and the units its values are in; null for a name that
// is no field of an engine.
struct TNamedField {
    const TEngineField* Field = nullptr;
    TUnitSystem Units = TUnitSystem::Imperial;
};
TNamedField NamedField(std::string_view name) {
    TNamedField named;
    named.Field = FindEngineFieldInUnits(name, named.Units);
    return named;
}

// ---- CSV ----

std::string ExportCsv(const std::vector<INDATA>& engines, TUnitSystem units) {
    std::string text;
    const std::vector<std::string> names = EngineFieldNames(units);
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ",") + names[i];
    text += "\r\n";
    for (const INDATA& engine : engines) {
        text += CsvQuoted(Latin1ToUtf8(RecordName(engine)));
        for (const TEngineField& field : EngineFields()) text += "," + ValueText(engine, field, units);
        text += "\r\n";
    }
    return text;
}

// The rows of a CSV text with the line each starts on. libcsv is fed one line at a time,
// so that the line of every row and of a quoting error is known.
struct TCsvRow {
    int Line = 0;
    std::vector<std::string> Fields;
};

class TCsvRows {
  public:
    // The rows, or the problem that stopped the reading.
    std::optional<std::string> Read(std::string_view text) {
        csv_parser parser{};
        if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
            return std::string("the CSV reader cannot start");
        // Blanks belong to the field: a name keeps its own; numbers are trimmed when read.
        csv_set_space_func(&parser, [](unsigned char) { return 0; });
        std::optional<std::string> problem;
        std::size_t start = 0;
        while (start < text.size() && !problem) {
            std::size_t end = text.find('\n', start);
            end = end == std::string_view::npos ? text.size() : end + 1;
            ++m_line;
            if (csv_parse(&parser, text.data() + start, end - start, &TCsvRows::OnField, &TCsvRows::OnRow,
                          this) != end - start)
                problem = "line " + std::to_string(m_line) + ": " + csv_strerror(csv_error(&parser));
            start = end;
        }
        if (!problem && csv_fini(&parser, &TCsvRows::OnField, &TCsvRows::OnRow, this) != 0)
            problem = "line " + std::to_string(m_line) + ": a quoted field is not closed";
        csv_free(&parser);
        return problem;
    }
    std::vector<TCsvRow> Rows;

  private:
    static void OnField(void* data, std::size_t size, void* self) {
        auto& rows = *static_cast<TCsvRows*>(self);
        std::string field(static_cast<const char*>(data), size);
        if (rows.m_current.Fields.empty()) {
            // A quoted first field may span lines: the row starts where it does.
            rows.m_current.Line =
                rows.m_line - static_cast<int>(std::count(field.begin(), field.end(), '\n'));
        }
        rows.m_current.Fields.push_back(std::move(field));
    }
    static void OnRow(int, void* self) {
        auto& rows = *static_cast<TCsvRows*>(self);
        rows.Rows.push_back(std::move(rows.m_current));
        rows.m_current = TCsvRow{};
    }

    int m_line = 0;
    TCsvRow m_current;
};

TImportedEngines ParseCsv(std::string_view text) {
    TImportedEngines result;
    constexpr std::string_view kBom = "\xEF\xBB\xBF";  // spreadsheets write it
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());
    TCsvRows reader;
    if (const auto problem = reader.Read(text)) {
        result.Problems.push_back(*problem);
        return result;
    }
    if (reader.Rows.empty()) {
        result.Problems.push_back("line 1: no header line");
        return result;
    }
    // The header names the columns; they may come in any order, each field once, in either
    // unit system. A column is found by the field's key in the record's units.
    const TCsvRow& header = reader.Rows.front();
    const std::vector<std::string>& names = EngineFieldNames();
    std::map<std::string, std::size_t> column;
    std::map<std::string, TUnitSystem> unitsOf;
    for (std::size_t i = 0; i < header.Fields.size(); ++i) {
        const std::string& name = header.Fields[i];
        const std::string where = "line " + std::to_string(header.Line) + ": ";
        const TNamedField named = NamedField(name);
        const std::string key = named.Field != nullptr ? std::string(named.Field->Key) : name;
        if (named.Field == nullptr && name != kNameField)
            result.Problems.push_back(where + Quoted(name) + " is not a field of an engine");
        else if (const auto [at, added] = column.emplace(key, i); !added)
            result.Problems.push_back(
                where + Quoted(name) + " is given twice" +
                (header.Fields[at->second] == name ? "" : " (as " + Quoted(header.Fields[at->second]) + ")"));
        else
            unitsOf[key] = named.Units;
    }
    for (const std::string& name : names)
        if (column.count(name) == 0)
            result.Problems.push_back("line " + std::to_string(header.Line) + ": no column " + Quoted(name));
    if (!result.Problems.empty())
        return result;

    std::vector<INDATA> engines;
    for (std::size_t r = 1; r < reader.Rows.size(); ++r) {
        const TCsvRow& row = reader.Rows[r];
        const std::string line = "line " + std::to_string(row.Line);
        if (row.Fields.size() != header.Fields.size()) {
            result.Problems.push_back(line + ": " + std::to_string(row.Fields.size()) + " fields, " +
                                      std::to_string(header.Fields.size()) + " expected");
            continue;
        }
        INDATA engine{};
        std::string name;
        if (const auto problem = NameProblem(row.Fields[column.at(kNameField)], name))
            result.Problems.push_back(line + ", " + kNameField + ": " + *problem);
        else
            SetRecordName(engine, name);
        for (const TEngineField& field : EngineFields()) {
            const std::size_t at = column.at(field.Key);
            if (const auto problem = ReadEngineField(field, row.Fields[at], engine, unitsOf.at(field.Key)))
                result.Problems.push_back(line + ", " + header.Fields[at] + ": " + *problem);
        }
        engines.push_back(engine);
    }
    if (result.Problems.empty())
        result.Engines = std::move(engines);
    return result;
}

// ---- JSON ----

using Json = nlohmann::ordered_json;
// The same text read with its reals as long doubles: a metric value has more digits than a
// double holds.
using LongJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                      std::uint64_t, long double>;

std::string ExportJson(const std::vector<INDATA>& engines, TUnitSystem units) {
    // One engine a line: a change to one engine is a change to one line under version control.
    std::string text = "{\"engines\": [";
    for (std::size_t i = 0; i < engines.size(); ++i)
        text += (i == 0 ? "\n  " : ",\n  ") + EngineJson(engines[i], units);
    return text + "\n]}\n";
}

std::optional<std::string> JsonInteger(const Json& value, std::int32_t& out) {
    if (value.is_number_integer()) {
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                              : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits)
            return value.dump() + " is out of range";
        out = static_cast<std::int32_t>(value.get<std::int64_t>());
        return std::nullopt;
    }
    return value.dump() + " is not a whole number";
}

std::optional<std::string> JsonReal(const Json& value, double& out) {
    if (!value.is_number())
        return value.dump() + " is not a number";
    out = value.get<double>();
    if (!std::isfinite(out))
        return value.dump() + " is not a finite number";
    return std::nullopt;
}

// A metric value, `precise` the same value read to a long double's digits.
std::optional<std::string> JsonMetricReal(const Json& value, const LongJson& precise,
                                          const TEngineField& field, double& out) {
    if (!value.is_number())
        return value.dump() + " is not a number";
    out = ToImperial(precise.get<long double>(), field.Quantity, TUnitSystem::Metric);
    if (!std::isfinite(out))
        return value.dump() + " is not a finite number";
    return std::nullopt;
}

// The value with its reals as doubles (beyond a double's range: infinite). Only a text that
// a double cannot read comes this way; its imperial reals are then the doubles nearest
// their long doubles, which a value with more than 17 digits may miss by its last bit.
Json Narrowed(const LongJson& value) {
    if (value.is_object()) {
        Json object = Json::object();
        for (const auto& [key, member] : value.items()) object[key] = Narrowed(member);
        return object;
    }
    if (value.is_array()) {
        Json array = Json::array();
        for (const LongJson& member : value) array.push_back(Narrowed(member));
        return array;
    }
    if (value.is_number_float())
        return static_cast<double>(value.get<long double>());
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>();
    return nullptr;
}

// True when an engine of the document names a field by its metric key.
bool HasMetricKey(const LongJson& document) {
    if (!document.is_object() || !document.contains("engines") || !document["engines"].is_array())
        return false;
    for (const LongJson& engine : document["engines"])
        if (engine.is_object())
            for (const auto& [key, value] : engine.items())
                if (NamedField(key).Field != nullptr && NamedField(key).Units == TUnitSystem::Metric)
                    return true;
    return false;
}

TImportedEngines ParseJson(std::string_view text) {
    TImportedEngines result;
    Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    // Read only when a value is metric.
    std::optional<LongJson> precise;
    if (document.is_discarded()) {
        // A metric value of a length near the largest double lies beyond a double's range:
        // such a text reads only to long doubles.
        LongJson wide = LongJson::parse(text.begin(), text.end(), nullptr, false);
        if (wide.is_discarded() || !HasMetricKey(wide)) {
            result.Problems.push_back("the text is not JSON");
            return result;
        }
        document = Narrowed(wide);
        precise = std::move(wide);
    }
    const Json* list = document.is_object() && document.contains("engines") ? &document["engines"] : nullptr;
    if (list == nullptr || !list->is_array()) {
        result.Problems.push_back("no list \"engines\"");
        return result;
    }
    std::vector<INDATA> engines;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& object = (*list)[i];
        const std::string where = "engine " + std::to_string(i + 1);
        if (!object.is_object()) {
            result.Problems.push_back(where + ": not an object");
            continue;
        }
        for (const auto& [key, value] : object.items()) {
            if (key != kNameField && NamedField(key).Field == nullptr)
                result.Problems.push_back(where + ": " + Quoted(key) + " is not a field of an engine");
        }
        INDATA engine{};
        std::string name;
        if (!object.contains(kNameField) || !object[kNameField].is_string())
            result.Problems.push_back(where + ", name: no text");
        else if (const auto problem = NameProblem(object[kNameField].get<std::string>(), name))
            result.Problems.push_back(where + ", name: " + *problem);
        else
            SetRecordName(engine, name);
        for (const TEngineField& field : EngineFields()) {
            const std::string metricKey = EngineFieldKey(field, TUnitSystem::Metric);
            const bool imperial = object.contains(field.Key);
            const bool metric = metricKey != field.Key && object.contains(metricKey);
            if (imperial && metric) {
                result.Problems.push_back(where + ", " + metricKey + ": is given twice (as " +
                                          Quoted(field.Key) + ")");
                continue;
            }
            if (!imperial && !metric) {
                result.Problems.push_back(where + ", " + field.Key + ": missing");
                continue;
            }
            const std::string key = metric ? metricKey : std::string(field.Key);
            const Json& value = object[key];
            double real = 0;
            std::optional<std::string> problem;
            if (field.Real == nullptr) {
                problem = JsonInteger(value, engine.*field.Integer);
            } else if (metric) {
                if (!precise)
                    precise = LongJson::parse(text.begin(), text.end());
                problem = JsonMetricReal(value, (*precise)["engines"][i][key], field, real);
            } else {
                problem = JsonReal(value, real);
            }
            if (field.Real != nullptr && !problem)
                SetRealField(engine, field.Real, real);
            if (problem)
                result.Problems.push_back(where + ", " + key + ": " + *problem);
        }
        engines.push_back(engine);
    }
    if (result.Problems.empty())
        result.Engines = std::move(engines);
    return result;
}

}  // namespace

std::optional<std::string> EngineNameProblem(std::string_view utf8, std::string& latin1) {
    return NameProblem(utf8, latin1);
}

std::optional<std::string> ReadEngineField(const TEngineField& field, std::string_view text, INDATA& engine,
                                           TUnitSystem units) {
    if (field.IsInteger()) {
        std::int32_t integer = 0;
        const auto problem = ReadInteger(text, integer);
        if (!problem)
            engine.*field.Integer = integer;
        return problem;
    }
    double real = 0;
    const auto problem = ReadReal(text, field, units, real);
    if (!problem)
        SetRealField(engine, field.Real, real);
    return problem;
}

std::string EngineJson(const INDATA& engine, TUnitSystem units) {
    if (units == TUnitSystem::Metric) {
        // Written by hand: a metric value needs more digits than a double of it would print.
        std::string text =
            "{\"" + std::string(kNameField) + "\":" + Json(Latin1ToUtf8(RecordName(engine))).dump();
        for (const TEngineField& field : EngineFields()) {
            std::string value = ValueText(engine, field, units);
            // A real keeps a point, as JSON readers take "-0" for the integer 0.
            if (field.Real != nullptr && !std::isfinite(RealField(engine, field.Real)))
                value = "null";  // as a double that is no number is written in imperial
            else if (field.Real != nullptr && value.find_first_of(".e") == std::string::npos)
                value += ".0";
            text += ",\"" + EngineFieldKey(field, units) + "\":" + value;
        }
        return text + "}";
    }
    Json object;
    object[kNameField] = Latin1ToUtf8(RecordName(engine));
    for (const TEngineField& field : EngineFields()) {
        if (field.Real != nullptr)
            object[field.Key] = RealField(engine, field.Real);
        else
            object[field.Key] = engine.*field.Integer;
    }
    return object.dump();
}

std::vector<TFieldText> EngineFieldTexts(const INDATA& engine, TUnitSystem units) {
    std::vector<TFieldText> texts{{kNameField, "Engine name", "", Latin1ToUtf8(RecordName(engine))}};
    for (const TEngineField& field : EngineFields())
        texts.push_back({EngineFieldKey(field, units), field.Caption, EngineFieldUnit(field, units),
                         field.Real != nullptr
                             ? RecordValueForPeople(RealField(engine, field.Real), field.Quantity, units)
                             : ValueText(engine, field, units)});
    return texts;
}

const std::vector<std::string>& EngineFieldNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all{kNameField};
        for (const TEngineField& field : EngineFields()) all.emplace_back(field.Key);
        return all;
    }();
    return names;
}

std::vector<std::string> EngineFieldNames(TUnitSystem units) {
    std::vector<std::string> all{kNameField};
    for (const TEngineField& field : EngineFields()) all.push_back(EngineFieldKey(field, units));
    return all;
}

std::string ExportEngines(const std::vector<INDATA>& engines, TTextFormat format, TUnitSystem units) {
    return format == TTextFormat::Csv ? ExportCsv(engines, units) : ExportJson(engines, units);
}

TImportedEngines ParseEngines(std::string_view text, TTextFormat format) {
    return format == TTextFormat::Csv ? ParseCsv(text) : ParseJson(text);
}

std::vector<INDATA> MergeEngines(std::vector<INDATA> library, const std::vector<INDATA>& imported) {
    for (const INDATA& engine : imported) {
        const std::string name = RecordName(engine);
        const auto same = std::find_if(library.begin(), library.end(),
                                       [&name](const INDATA& stored) { return RecordName(stored) == name; });
        if (same != library.end())
            *same = engine;
        else
            library.push_back(engine);
    }
    return library;
}

std::vector<INDATA> LibraryInFileOrder(const TShed& shed) {
    // Loading inserts each record at the front: the list is the file reversed.
    return std::vector<INDATA>(shed.Engines().rbegin(), shed.Engines().rend());
}

bool ImportIntoLibrary(TShed& shed, const std::vector<INDATA>& imported, bool replace) {
    const std::vector<INDATA> engines = replace ? imported : MergeEngines(LibraryInFileOrder(shed), imported);
    return shed.RewriteWith(std::list<INDATA>(engines.begin(), engines.end()));
}
