// The chart plugin looked for only where the program's own place says: a clear failure
// when it is missing or is not a plugin, and found where an installation puts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Drawn without a runtime folder set, as a terminal without a session has none: standard
// error holds no note of Qt's about it, for charts of each kind.
TEST(ChartPlugin, PlotWithoutARuntimeFolderSaysNothingOfIt) {
    testsupport::TempDir dir;
    fs::copy_file(fs::path(STEAMCARD_SOURCE_DIR) / "data" / "sample_eng_cyl.dat", dir / "eng_cyl.dat");
    const std::string common = " -d '" + dir.Path().string() + "' -e 'LMS Black Five 4-6-0' -s 20,40 -t 150";
    const struct {
        const char* command;
        const char* arguments;
        const char* picture;
    } cases[] = {{"sweep", " -c 25", "map.png"},
                 {"envelope", " --steam 20000", "envelope.svg"},
                 {"study", " --vary lap_in=1,1.5 -c 25", "study.png"}};
    for (const auto& c : cases) {
        const fs::path picture = dir / c.picture, err = dir / "err.txt";
        const std::string line =
            "env -u XDG_RUNTIME_DIR '" + (ExecutableFolder() / "steamcard-cli").string() + "' " + c.command +
            common + c.arguments + " --plot '" + picture.string() + "' >/dev/null 2>'" + err.string() + "'";
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
        EXPECT_TRUE(fs::is_regular_file(picture)) << c.command;
        std::ifstream in(err);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("XDG_RUNTIME_DIR"), std::string::npos) << c.command << ": " << text;
    }
}
#endif

}  // namespace
