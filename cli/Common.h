// What the subcommands of steamcard-cli share: the exit codes, the failures that end a
// command, the common options (-d/--dir, --json, numbers), the JSON text of the
// program's 8-bit strings, and opening the engine file as the windows do.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Dialogs.h"
#include "base/Units.h"
#include "library/EngineText.h"
#include "library/GearRecord.h"
#include "library/Record.h"
#include "present/Json.h"

inline constexpr int kExitOk = 0;      // results printed
inline constexpr int kExitFailed = 1;  // the calculation or a file failed
inline constexpr int kExitUsage = 2;   // bad arguments

// Bad arguments found once they are parsed (exit 2).
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A command that could not be carried out, e.g. no engine of that name (exit 1).
class CommandFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A calculation abandoned by an arithmetic fault or the iteration limit: its message, and
// where and why it stopped (exit 1; told as a second line and as "details" under --json).
class CalculationFailure : public CommandFailure {
  public:
    CalculationFailure(const std::string& message, std::string details)
        : CommandFailure(message), m_details(std::move(details)) {}
    const std::string& Details() const { return m_details; }

  private:
    std::string m_details;
};

// The streams of one run of the program, and the --json flags of its subcommands: when
// the one given is set, a failure is also told as a JSON object on `Out`.
struct TCliContext {
    std::ostream& Out;
    std::ostream& Err;
    std::vector<const CLI::Option*> JsonFlags;
    // Called before JSON is written to `Out`: text for people is written in the terminal's
    // character set, JSON as the UTF-8 it is. Empty when the two are the same.
    std::function<void()> OutIsJson;

    bool JsonRequested() const;
    void WritingJson() const {
        if (OutIsJson)
            OutIsJson();
    }
};

// A subcommand and what it does once the arguments are parsed. Execute returns the
// exit code, or throws UsageError, CommandFailure or an error of the calculation.
struct TCommand {
    CLI::App* App = nullptr;
    std::function<int()> Execute;
};

// -d/--dir: the folder of "eng_cyl.dat", "BINPSTM.BIN" and the result files.
CLI::Option* AddDirOption(CLI::App& command, std::string& dir);
// --json: one JSON object on standard output, errors included.
CLI::Option* AddJsonFlag(CLI::App& command, TCliContext& context, bool& json);
// --units imperial|metric: the units of what the command shows and takes; when not given,
// the environment variable STEAMCARD_UNITS, else imperial. Any other value, given either
// way, is a bad argument.
inline constexpr const char* kUnitsVariable = "STEAMCARD_UNITS";
CLI::Option* AddUnitsOption(CLI::App& command, TUnitSystem& units);
// An option's spelling of an earlier version, kept for this one: `oldName` (e.g. "-s") is
// read as `replacement` and says on `err` what replaces it. It is left out of --help.
void AddOldSpelling(CLI::App& command, const std::string& oldName, CLI::Option* replacement,
                    std::ostream& err);
// A real number read with '.' as the decimal separator, as the forms read it; any other
// text is a bad argument with the conversion's own message.
CLI::Option* AddRealOption(CLI::App& command, const std::string& names, double& value,
                           const std::string& description);
// A whole number from `least` to `most`; any other text is a bad argument that says the
// bounds in words: "--jobs must be at least 1", "--max-evals must be from 2 to 1000000".
// `most` at the type's largest value is no bound at all and goes unsaid.
CLI::Option* AddCountOption(CLI::App& command, const std::string& names, unsigned& value, unsigned least,
                            unsigned most, const std::string& description);
CLI::Option* AddCountOption(CLI::App& command, const std::string& names, std::size_t& value,
                            std::size_t least, std::size_t most, const std::string& description);
// -j/--jobs: the worker threads, at least 1 (default: one per hardware thread).
CLI::Option* AddJobsOption(CLI::App& command, unsigned& jobs);

// For an option that takes an engine name (-e/--engine, derive's -n/--name): the name as
// typed in the terminal's character set becomes the record's Latin-1 bytes
// (NameFromTerminal); a character Latin-1 lacks is a bad argument that names it.
CLI::Validator TerminalName();

// The engine file of `dir`; CommandFailure when it is missing, since the store would
// create it empty.
std::filesystem::path EngineFile(const std::filesystem::path& dir);

// The record the engine selector would pick for `name` (of several of that name, the one
// nearest the start of the file); CommandFailure when there is none, naming `name` and the
// stored names that hold it without regard to case: "Engine not found: 'dup'; did you
// mean 'Dup'?".
INDATA SelectEngine(const std::filesystem::path& dir, const std::string& name, IMessageService& messages);

// The valve gear stored for `engine` in "eng_gear.json" of `dir`, the harmonic law when none
// is; FileError when the gear file cannot be read.
TGearRecord StoredGear(const std::filesystem::path& dir, const INDATA& engine);

// Message boxes become lines on the error stream. No one is there to confirm a question,
// so it is declined: "Open new file?" must not truncate an engine file that exists but
// cannot be read. A box captioned "Warning" is a line "warning: ...", told once however
// often the command reads the file it is about.
class TStreamMessages : public IMessageService {
  public:
    explicit TStreamMessages(std::ostream& err) : m_err(err) {}
    TModalResult Show(const std::string& text, const std::string& caption, TButtons buttons) override;
    void ShowError(const std::string& message) override;

  private:
    std::ostream& m_err;
    std::set<std::string> m_warned;
};

// Fields for people, one a line: the captions in a column as wide as the longest and two
// spaces more, then the value and its unit.
void PrintFieldTexts(std::ostream& out, const std::vector<TFieldText>& fields);

// One JSON object on one line, non-ASCII characters escaped.
void PrintJson(std::ostream& out, const nlohmann::ordered_json& value);

// {"error": "<message>", "exit": <code>}
void PrintJsonError(std::ostream& out, const std::string& message, int code);
// The same with the members that say more: "field" of a failed input check, "details" of
// an abandoned calculation (left out when empty), before "exit".
void PrintJsonError(std::ostream& out, const std::string& message, const std::string& field,
                    const std::string& details, int code);
