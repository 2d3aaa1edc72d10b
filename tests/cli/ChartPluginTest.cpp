// The chart plugin looked for only where the program's own place says: a clear failure
// when it is missing or is not a plugin, and found where an installation puts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/ChartPlugin.h"
#include "cli/Common.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string LoadFailure(const fs::path& exeDir) {
    try {
        LoadChartPlugin(exeDir);
    } catch (const CommandFailure& e) {
        return e.what();
    }
    return {};
}

TEST(ChartPlugin, MissingPluginNamesItAndEveryFolderLookedIn) {
    testsupport::TempDir root;
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    const std::string message = LoadFailure(bin);
    EXPECT_NE(message.find(kPlotPluginFile), std::string::npos) << message;
    const auto folders = ChartPluginFolders(bin);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], bin);
    for (const fs::path& folder : folders)
        EXPECT_NE(message.find(folder.string()), std::string::npos) << message;
}

TEST(ChartPlugin, FileThatIsNoLibraryIsRefusedWithTheLoadersReason) {
    testsupport::TempDir bin;
    std::ofstream(bin / kPlotPluginFile) << "not a shared library\n";
    const std::string message = LoadFailure(bin.Path());
    EXPECT_NE(message.find("Cannot load the chart plugin '" + (bin / kPlotPluginFile).string() + "'"),
              std::string::npos)
        << message;
}

#ifdef STEAMCARD_TEST_PLOT
// The plugin built beside this test program, copied into an installation's layout.
TEST(ChartPlugin, FoundInTheInstalledPluginFolder) {
    const fs::path built = ExecutableFolder() / kPlotPluginFile;
    ASSERT_TRUE(fs::is_regular_file(built)) << built;
    testsupport::TempDir root;
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    const fs::path installed = ChartPluginFolders(bin).at(1);
    fs::create_directories(installed);
    fs::copy_file(built, installed / kPlotPluginFile);
    EXPECT_NE(LoadChartPlugin(bin), nullptr);
}
#endif

}  // namespace
