// steamcard-cli: "list" prints the engines of an engine file in the selector's order;
// "run" selects an engine as the engine definition form does, runs one calculation and
// prints the display texts (or JSON), optionally the card image and the result files.
#include "cli/Cli.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calc/PCalcUnit.h"
#include "display/DisplaySlots.h"
#include "display/NumberFormat.h"
#include "library/Dialogs.h"
#include "library/Errors.h"
#include "library/Record.h"
#include "library/Shed.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: steamcard-cli list [--dir DIR]\n"
    "       steamcard-cli run --engine NAME --speed S --cutoff C --tcover T [--cb CB] [--dir DIR]\n"
    "                         [--json] [--card FILE.png] [--results]\n"
    "       steamcard-cli --help\n";

constexpr const char* kHelp =
    "steamcard-cli: indicated performance of steam-engine cylinders from the command line.\n"
    "\n"
    "Commands:\n"
    "  list            Print the engine names of DIR/eng_cyl.dat, one a line, in the order of the\n"
    "                  engine selector (byte-wise ascending; a name stored twice is listed twice).\n"
    "  run             Select an engine as the engine definition form does (of several records of\n"
    "                  one name, the one nearest the start of the file), run one calculation and\n"
    "                  print every display text as 'Name: text' lines.\n"
    "\n"
    "Options:\n"
    "  --dir DIR       Folder of eng_cyl.dat, of BINPSTM.BIN (else the one beside the program) and\n"
    "                  of Results.txt and detail.txt (default: the current folder). The engine file\n"
    "                  is never created: a missing one is reported.\n"
    "  --engine NAME   Engine to calculate (exact, case-sensitive name).\n"
    "  --speed S       Speed: mph for a locomotive, rev/min for a stationary engine.\n"
    "  --cutoff C      Cut-off in percent of the stroke.\n"
    "  --tcover T      Cylinder cover temperature, deg C.\n"
    "  --cb CB         Blast-pipe discharge coefficient (default 0.9).\n"
    "  --json          Print one JSON object: {\"display\": {texts}, \"results\": {figures}}.\n"
    "  --card FILE     Write the indicator card as a PNG image.\n"
    "  --results       Write Results.txt and detail.txt into DIR, afresh, as a selection of the\n"
    "                  engine followed by this one calculation would.\n"
    "  --help          Print this text.\n"
    "\n"
    "Numbers are read with '.' as the decimal separator.\n"
    "Exit codes: 0 results printed; 1 the calculation was abandoned (arithmetic fault, engine not\n"
    "found, steam table missing, iteration limit) or a file could not be read or written;\n"
    "2 bad arguments.\n";

// The display texts printed by "run", in the order of the display form.
constexpr std::array kPrintedSlots = {TSlot::LbEngName, TSlot::LblSpeed, TSlot::LbBackCo, TSlot::Lbi,
                                      TSlot::R_Stcons,  TSlot::LbStmV,   TSlot::R_Ihp,    TSlot::R_Effy,
                                      TSlot::R_Bpress,  TSlot::R_Mep,    TSlot::R_Teff,   TSlot::R_MepF,
                                      TSlot::R_MepB,    TSlot::R_StmF,   TSlot::R_StmB,   TSlot::LbHo,
                                      TSlot::EdSonic,   TSlot::EdCrit,   TSlot::EdCret};

// Bad arguments: reported with the usage line, exit code 2.
class TUsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Message boxes of the calculation and the store become lines on the error stream. No
// one is there to confirm a question, so it is declined: "Open new file?" must not
// truncate an engine file that exists but cannot be read.
class TStreamMessages : public IMessageService {
  public:
    explicit TStreamMessages(std::ostream& err) : m_err(err) {}
    TModalResult Show(const std::string& text, const std::string&, TButtons buttons) override {
        m_err << text << '\n';
        return buttons == TButtons::Ok ? TModalResult::Ok : TModalResult::Cancel;
    }
    void ShowError(const std::string& message) override { m_err << message << '\n'; }

  private:
    std::ostream& m_err;
};

struct TArgs {
    std::string Command;
    std::map<std::string, std::string> Values;
    std::set<std::string> Flags;
    bool Help = false;

    const std::string* Value(const std::string& name) const {
        const auto it = Values.find(name);
        return it == Values.end() ? nullptr : &it->second;
    }
    const std::string& Required(const std::string& name) const {
        const std::string* value = Value(name);
        if (value == nullptr)
            throw TUsageError("missing " + name);
        return *value;
    }
};

TArgs ParseArgs(int argc, char** argv) {
    TArgs args;
    if (argc < 2)
        throw TUsageError("no command given");
    args.Command = argv[1];
    if (args.Command == "--help" || args.Command == "-h" || args.Command == "help") {
        args.Help = true;
        return args;
    }
    std::set<std::string> valueOptions{"--dir"};
    std::set<std::string> flagOptions;
    if (args.Command == "run") {
        valueOptions.insert({"--engine", "--speed", "--cutoff", "--tcover", "--cb", "--card"});
        flagOptions = {"--json", "--results"};
    } else if (args.Command != "list") {
        throw TUsageError("unknown command '" + args.Command + "'");
    }
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            args.Help = true;
        } else if (valueOptions.count(arg) != 0) {
            if (i + 1 >= argc)
                throw TUsageError(arg + " needs a value");
            if (!args.Values.emplace(arg, argv[++i]).second)
                throw TUsageError(arg + " given twice");
        } else if (flagOptions.count(arg) != 0) {
            args.Flags.insert(arg);
        } else {
            throw TUsageError("unknown argument '" + arg + "'");
        }
    }
    return args;
}

fs::path DirOf(const TArgs& args) {
    const std::string* dir = args.Value("--dir");
    return dir != nullptr ? fs::path(*dir) : fs::path(".");
}

// The engine file must exist: the store would otherwise create it empty.
fs::path EngineFile(const fs::path& dir) {
    const fs::path file = dir / "eng_cyl.dat";
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        throw std::runtime_error("Engine file '" + file.string() + "' not found");
    return file;
}

double ParseNumber(const std::string& text) {
    try {
        return StrToFloat(text, '.');
    } catch (const ConversionError& e) {
        throw TUsageError(e.what());
    }
}

// A JSON string of 8-bit text: engine names are Latin-1, so every byte above 127 is
// the code point of the same value.
std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '"' || byte == '\\') {
            json += '\\';
            json += ch;
        } else if (byte < 0x20 || byte >= 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            json += "\\u00";
            json += kHex[byte >> 4];
            json += kHex[byte & 0x0F];
        } else {
            json += ch;
        }
    }
    return json + "\"";
}

// A double as printf's "%.17g" prints it in the "C" locale; null when not finite.
std::string JsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

void PrintJson(std::ostream& out, const TPCalcUnit& calc, const TDisplaySlots& slots) {
    out << "{\"display\": {";
    const char* separator = "";
    for (const TSlot slot : kPrintedSlots) {
        out << separator << JsonString(SlotName(slot)) << ": " << JsonString(slots.Text(slot));
        separator = ", ";
    }
    const std::pair<const char*, double> figures[] = {{"Stcons", calc.Stcons},
                                                      {"Ihp", calc.Ihp},
                                                      {"Effy", calc.Effy},
                                                      {"Bpress", calc.Bpress},
                                                      {"Pblast", calc.Pblast},
                                                      {"BackRatio", calc.BackRatio},
                                                      {"MepRatio", calc.MepRatio},
                                                      {"StmRatio", calc.StmRatio},
                                                      {"MepF", calc.MepF},
                                                      {"MepB", calc.MepB},
                                                      {"StmF", calc.StmF},
                                                      {"StmB", calc.StmB},
                                                      {"AdmRatio", calc.AdmRatio},
                                                      {"Teff", calc.Teff},
                                                      {"Tsat", calc.Tsat},
                                                      {"Hs", calc.Hs},
                                                      {"vs", calc.vs},
                                                      {"hf", calc.hf},
                                                      {"ThetaCut", calc.ThetaCut},
                                                      {"Advance", calc.Advance},
                                                      {"ValveTravel", calc.ValveTravel},
                                                      {"XadmF", calc.XadmF},
                                                      {"XadmB", calc.XadmB},
                                                      {"XcutF", calc.XcutF},
                                                      {"XcutB", calc.XcutB},
                                                      {"XrelF", calc.XrelF},
                                                      {"XrelB", calc.XrelB},
                                                      {"XcomF", calc.XcomF},
                                                      {"XcomB", calc.XcomB}};
    out << "}, \"results\": {";
    for (const auto& [name, value] : figures) out << JsonString(name) << ": " << JsonNumber(value) << ", ";
    out << "\"passes\": " << calc.Passes << "}}\n";
}

int ListEngines(const TArgs& args, std::ostream& out, std::ostream& err) {
    const fs::path file = EngineFile(DirOf(args));
    TStreamMessages messages(err);
    TShed shed(file.string(), messages);
    std::vector<std::string> names;
    shed.ReadAll([&names](const std::string& name) { names.push_back(name); });
    std::sort(names.begin(), names.end());  // byte-wise, as the selector sorts
    for (const std::string& name : names) out << name << '\n';
    return kExitOk;
}

int RunEngine(const TArgs& args, std::ostream& out, std::ostream& err) {
    // The name as the engine selector hands it on: at most 29 characters, as the store
    // itself searches for it.
    const std::string name = args.Required("--engine").substr(0, kMaxNameLength);
    const double speed = ParseNumber(args.Required("--speed"));
    const double cutoff = ParseNumber(args.Required("--cutoff"));
    const double tcover = ParseNumber(args.Required("--tcover"));
    const std::string* cbText = args.Value("--cb");
    const double cb = cbText != nullptr ? ParseNumber(*cbText) : 0.9;
    const fs::path dir = DirOf(args);
    const fs::path file = EngineFile(dir);

    TStreamMessages messages(err);
    TShed shed(file.string(), messages);
    shed.ReadAll();
    INDATA engine{};
    const bool known = std::any_of(shed.Engines().begin(), shed.Engines().end(),
                                   [&name](const INDATA& record) { return RecordName(record) == name; });
    // The form would go on with an all-zero record, which only faults: stop here.
    shed.FindEngine(name, engine);  // shows "Engine not found" when there is none
    if (!known)
        return kExitFailed;

    TDisplaySlots slots;
    TPCalcUnit calc(slots, messages);  // closes the result files when it goes
    calc.SteamTableDir = dir;
    if (args.Flags.count("--results") != 0) {
        std::string error;
        if (!calc.OpenResultFiles(dir, RecordName(engine), error)) {
            err << error << '\n';
            return kExitFailed;
        }
    }
    try {
        calc.RunCalculation(engine, speed, cutoff, tcover, cb);
    } catch (const ArithmeticFault& e) {
        err << e.what() << '\n';
        return kExitFailed;
    } catch (const CalculationAbandoned& e) {
        err << e.what() << '\n';
        return kExitFailed;
    }

    if (args.Flags.count("--json") != 0) {
        PrintJson(out, calc, slots);
    } else {
        for (const TSlot slot : kPrintedSlots) out << SlotName(slot) << ": " << slots.Text(slot) << '\n';
    }
    if (const std::string* card = args.Value("--card")) {
        if (!slots.IndCard.SavePng(*card)) {
            err << "Failed to write '" << *card << "'\n";
            return kExitFailed;
        }
    }
    // A result file that could not be written has been told on the error stream.
    return calc.ResultFileProblem.empty() ? kExitOk : kExitFailed;
}

}  // namespace

int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
    try {
        const TArgs args = ParseArgs(argc, argv);
        if (args.Help) {
            out << kHelp << '\n' << kUsage;
            return kExitOk;
        }
        return args.Command == "list" ? ListEngines(args, out, err) : RunEngine(args, out, err);
    } catch (const TUsageError& e) {
        err << "steamcard-cli: " << e.what() << '\n' << kUsage;
        return kExitUsage;
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return kExitFailed;
    }
}
