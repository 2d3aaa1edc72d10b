// steamcard-cli list: the engine names of an engine file in the engine selector's order.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "library/Shed.h"

namespace {

struct TListOptions {
    std::string Dir = ".";
};

int ListEngines(const TListOptions& options, TCliContext& context) {
    TStreamMessages messages(context.Err);
    TShed shed(EngineFile(options.Dir).string(), messages);
    std::vector<std::string> names;
    shed.ReadAll([&names](const std::string& name) { names.push_back(name); });
    std::sort(names.begin(), names.end());  // byte-wise, as the selector sorts
    for (const std::string& name : names) context.Out << Latin1ToUtf8(name) << '\n';
    return kExitOk;
}

std::function<int()> SetUpList(CLI::App& command, TCliContext& context) {
    auto options = std::make_shared<TListOptions>();
    AddDirOption(command, options->Dir);
    return [options, &context] { return ListEngines(*options, context); };
}

}  // namespace

const TCommandEntry kListCommand{
    "list", "Print the engine names of DIR/eng_cyl.dat, one a line, in the engine selector's order.",
    SetUpList};
