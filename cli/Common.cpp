// Shared parts of the subcommands: options, engine file, messages and JSON text.
#include "cli/Common.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <list>

#include "base/Errors.h"
#include "cli/TerminalText.h"
#include "display/NumberFormat.h"
#include "library/Shed.h"
#include "present/Figures.h"
#include "library/GearStore.h"

namespace fs = std::filesystem;

bool TCliContext::JsonRequested() const {
    return std::any_of(JsonFlags.begin(), JsonFlags.end(),
                       [](const CLI::Option* flag) { return flag->count() > 0; });
}

CLI::Option* AddDirOption(CLI::App& command, std::string& dir) {
    return command
        .add_option("-d,--dir", dir,
                    "Folder of eng_cyl.dat, Results.txt and detail.txt (default: the current folder).")
        ->type_name("DIR");
}

CLI::Option* AddJsonFlag(CLI::App& command, TCliContext& context, bool& json) {
    CLI::Option* flag = command.add_flag(
        "--json", json, "Print one JSON object (an error too: {\"error\": message, \"exit\": code}).");
    context.JsonFlags.push_back(flag);
    return flag;
}

namespace {

std::string NotAUnitSystem(const std::string& text) {
    return "'" + text + "' is not a unit system: imperial or metric";
}

}  // namespace

CLI::Option* AddUnitsOption(CLI::App& command, TUnitSystem& units) {
    const CLI::Validator system(
        [](std::string& text) { return UnitSystemFromName(text) ? std::string() : NotAUnitSystem(text); },
        "");
    CLI::Option* option =
        command
            .add_option_function<std::string>(
                "--units", [&units](const std::string& text) { units = *UnitSystemFromName(text); },
                "Units shown and entered: imperial (in, psig, mph, hp, lb/h) or metric (mm, bar g, km/h, kW, "
                "kg/h); default: the environment variable STEAMCARD_UNITS, else imperial.")
            ->check(system)
            ->type_name("SYSTEM");
    // The variable is read here rather than by CLI11, which would check it for every command
    // that has the option, the one given --units among them.
    command.parse_complete_callback([option, &units] {
        if (option->count() > 0)
            return;
        const char* value = std::getenv(kUnitsVariable);
        if (value == nullptr || *value == '\0')
            return;
        const std::optional<TUnitSystem> chosen = UnitSystemFromName(value);
        if (!chosen)
            throw CLI::ValidationError(kUnitsVariable, NotAUnitSystem(value));
        units = *chosen;
    });
    return option;
}

void AddOldSpelling(CLI::App& command, const std::string& oldName, CLI::Option* replacement,
                    std::ostream& err) {
    const std::string newName = replacement->get_name();
    command
        .add_option_function<std::vector<std::string>>(
            oldName,
            [oldName, newName, replacement, &err](const std::vector<std::string>& values) {
                err << "note: " << oldName << " is now " << newName
                    << " (the old spelling will be dropped in a later version)\n";
                // Taken as the new spelling, with the new spelling's own checks and its place
                // among the required options; given with it, both count, as one name twice would.
                for (const std::string& value : values) replacement->add_result(value);
                replacement->run_callback();
            })
        ->type_name(replacement->get_type_name())
        ->allow_extra_args(false)  // one value per occurrence, as the new spelling takes
        ->group("");
}

CLI::Option* AddRealOption(CLI::App& command, const std::string& names, double& value,
                           const std::string& description) {
    const CLI::Validator real(
        [](std::string& text) {
            try {
                StrToFloat(text, '.');
                return std::string();
            } catch (const ConversionError& e) {
                return std::string(e.what());
            }
        },
        "");
    return command
        .add_option_function<std::string>(
            names, [&value](const std::string& text) { value = StrToFloat(text, '.'); }, description)
        ->check(real)
        ->type_name("NUMBER");
}

CLI::Validator TerminalName() {
    return CLI::Validator(
        [](std::string& text) {
            std::string latin1;
            if (std::optional<std::string> problem = NameFromTerminal(text, TerminalCodeset(), latin1))
                return *problem;
            text = latin1;
            return std::string();
        },
        "");
}

namespace {

// The last of the option's names, the one its messages give: "--jobs" of "-j,--jobs".
std::string LongName(const std::string& names) {
    const std::size_t comma = names.rfind(',');
    return comma == std::string::npos ? names : names.substr(comma + 1);
}

template <class Count>
CLI::Option* AddBoundedCount(CLI::App& command, const std::string& names, Count& value, Count least,
                             Count most, const std::string& description) {
    const std::string name = LongName(names);
    const bool bounded = most != std::numeric_limits<Count>::max();
    const std::string bounds = bounded ? "from " + std::to_string(least) + " to " + std::to_string(most)
                                       : "at least " + std::to_string(least);
    return command
        .add_option_function<std::string>(
            names,
            [&value, name, bounds, least, most](const std::string& text) {
                // Digits only, after a sign: CLI11's own reading would take "-1" as a huge
                // unsigned count.
                const bool negative = !text.empty() && text.front() == '-';
                const char* begin = text.data() + (negative ? 1 : 0);
                const char* end = text.data() + text.size();
                unsigned long long read = 0;
                const auto [stop, error] = std::from_chars(begin, end, read);
                const bool whole = begin != end && error != std::errc::invalid_argument && stop == end;
                if (!whole || negative || error == std::errc::result_out_of_range || read < least ||
                    read > most)
                    throw CLI::ValidationError(name + " must be " + bounds +
                                               (whole ? "" : " ('" + text + "' is not a whole number)"));
                value = static_cast<Count>(read);
            },
            description)
        ->type_name("N");
}

}  // namespace

CLI::Option* AddCountOption(CLI::App& command, const std::string& names, unsigned& value, unsigned least,
                            unsigned most, const std::string& description) {
    return AddBoundedCount(command, names, value, least, most, description);
}

CLI::Option* AddCountOption(CLI::App& command, const std::string& names, std::size_t& value,
                            std::size_t least, std::size_t most, const std::string& description) {
    return AddBoundedCount(command, names, value, least, most, description);
}

CLI::Option* AddJobsOption(CLI::App& command, unsigned& jobs) {
    return AddCountOption(command, "-j,--jobs", jobs, 1, std::numeric_limits<unsigned>::max(),
                          "Worker threads (default: one per hardware thread).");
}

fs::path EngineFile(const fs::path& dir) {
    const fs::path file = dir / "eng_cyl.dat";
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        throw CommandFailure("Engine file '" + file.string() + "' not found");
    return file;
}

namespace {

// Latin-1 text without regard to case: the capitals A-Z and U+00C0-U+00DE (but the
// multiplication sign) as their small letters.
std::string WithoutCase(std::string_view latin1) {
    std::string folded(latin1);
    for (char& ch : folded) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            ch = static_cast<char>(c + 0x20);
    }
    return folded;
}

// The stored names the user may have meant by `asked` (Latin-1, as the names): those that
// hold it without regard to case (the same name in other capitals among them), in the
// selector's order, each once.
std::vector<std::string> NamesLike(const std::list<INDATA>& engines, const std::string& asked) {
    std::vector<std::string> names;
    if (asked.empty())
        return names;
    const std::string form = WithoutCase(asked);
    for (const INDATA& record : engines) {
        const std::string name = RecordName(record);
        if (WithoutCase(name).find(form) != std::string::npos)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// "Engine not found: 'dup'; did you mean 'Dup'?", in UTF-8 as the other messages print
// names; the name asked and the stored names are Latin-1.
std::string EngineNotFound(const std::string& asked, const std::vector<std::string>& like) {
    std::string message = "Engine not found: '" + Latin1ToUtf8(asked) + "'";
    for (std::size_t i = 0; i < like.size(); ++i) {
        message += i == 0 ? "; did you mean " : i + 1 == like.size() ? " or " : ", ";
        message += "'" + Latin1ToUtf8(like[i]) + "'";
    }
    return like.empty() ? message : message + "?";
}

}  // namespace

INDATA SelectEngine(const fs::path& dir, const std::string& name, IMessageService& messages) {
    TShed shed(EngineFile(dir).string(), messages);
    shed.ReadAll();
    const bool known = std::any_of(shed.Engines().begin(), shed.Engines().end(),
                                   [&name](const INDATA& record) { return RecordName(record) == name; });
    // The form would go on with an all-zero record, which only faults: stop here.
    if (!known)
        throw CommandFailure(EngineNotFound(name, NamesLike(shed.Engines(), name)));
    INDATA engine{};
    shed.FindEngine(name, engine);
    return engine;
}

TModalResult TStreamMessages::Show(const std::string& text, const std::string& caption, TButtons buttons) {
    if (caption != "Warning")
        m_err << text << '\n';
    else if (m_warned.insert(text).second)
        m_err << "warning: " << text << '\n';
    return buttons == TButtons::Ok ? TModalResult::Ok : TModalResult::Cancel;
}

void TStreamMessages::ShowError(const std::string& message) {
    m_err << message << '\n';
}

TGearRecord StoredGear(const fs::path& dir, const INDATA& engine) {
    return EngineGear(EngineFile(dir).string(), RecordName(engine));
}

void PrintFieldTexts(std::ostream& out, const std::vector<TFieldText>& fields) {
    std::size_t width = 0;
    for (const TFieldText& field : fields) width = std::max(width, field.Caption.size());
    for (const TFieldText& field : fields) {
        out << field.Caption << std::string(width + 2 - field.Caption.size(), ' ') << field.Value;
        if (!field.Unit.empty())
            out << ' ' << field.Unit;
        out << '\n';
    }
}

void PrintJson(std::ostream& out, const nlohmann::ordered_json& value) {
    // Strings are UTF-8 by construction; a stray byte becomes U+FFFD rather than an exception.
    out << value.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void PrintJsonError(std::ostream& out, const std::string& message, int code) {
    PrintJsonError(out, message, {}, {}, code);
}

void PrintJsonError(std::ostream& out, const std::string& message, const std::string& field,
                    const std::string& details, int code) {
    nlohmann::ordered_json error;
    error["error"] = MessageToUtf8(message);
    if (!field.empty())
        error["field"] = field;
    if (!details.empty())
        error["details"] = MessageToUtf8(details);
    error["exit"] = code;
    PrintJson(out, error);
}
