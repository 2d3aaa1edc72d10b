// Loading the chart plugin at run time, so that Qt is loaded only when charts are drawn.
#include "cli/ChartPlugin.h"

#include <dlfcn.h>

#include <string>
#include <system_error>

#include "cli/Common.h"

namespace fs = std::filesystem;

std::vector<fs::path> ChartPluginFolders(const fs::path& exeDir) {
    if (exeDir.empty())
        return {};
    return {exeDir, (exeDir / STEAMCARD_PLUGIN_DIR_FROM_BIN).lexically_normal()};
}

namespace {

// The entry `name` of the plugin, loaded for good on first use.
void* LoadChartPluginEntry(const fs::path& exeDir, const char* name, const char* user = "--plot") {
    std::string lookedIn;
    for (const fs::path& folder : ChartPluginFolders(exeDir)) {
        const fs::path file = folder / kPlotPluginFile;
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            lookedIn += (lookedIn.empty() ? "" : ", ") + folder.string();
            continue;
        }
        // Loaded for good: Qt's libraries are not unloaded under their own exit handlers.
        // The path is absolute, so the loader searches nowhere else.
        void* plugin = dlopen(fs::absolute(file).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (plugin == nullptr) {
            const char* why = dlerror();
            throw CommandFailure("Cannot load the chart plugin '" + file.string() +
                                 "': " + (why != nullptr ? why : "unknown reason"));
        }
        void* entry = dlsym(plugin, name);
        if (entry == nullptr)
            throw CommandFailure("The chart plugin '" + file.string() +
                                 "' is of another steamcard-cli: it has no " + name);
        return entry;
    }
    throw CommandFailure(std::string(user) + " needs the chart plugin " + kPlotPluginFile +
                         ", which is not installed (looked in: " + (lookedIn.empty() ? "nowhere" : lookedIn) +
                         ")");
}

}  // namespace

TPlotMapEntry LoadChartPlugin(const fs::path& exeDir) {
    return reinterpret_cast<TPlotMapEntry>(LoadChartPluginEntry(exeDir, kPlotMapEntry));
}

TPlotEnvelopeEntry LoadEnvelopeChartPlugin(const fs::path& exeDir) {
    return reinterpret_cast<TPlotEnvelopeEntry>(LoadChartPluginEntry(exeDir, kPlotEnvelopeEntry));
}

TPlotCompareEntry LoadCompareChartPlugin(const fs::path& exeDir) {
    return reinterpret_cast<TPlotCompareEntry>(LoadChartPluginEntry(exeDir, kPlotCompareEntry));
}

TPlotStudyEntry LoadStudyChartPlugin(const fs::path& exeDir) {
    return reinterpret_cast<TPlotStudyEntry>(LoadChartPluginEntry(exeDir, kPlotStudyEntry));
}

TReportPdfEntry LoadReportPlugin(const fs::path& exeDir) {
    return reinterpret_cast<TReportPdfEntry>(LoadChartPluginEntry(exeDir, kReportEntry, "report"));
}
