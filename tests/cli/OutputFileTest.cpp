// A command's output file takes the place of an earlier one of its name only once it has
// been written whole: a run that fails or stops part way leaves the earlier file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/Errors.h"
#include "cli/MapOutput.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(OutputFile, ReplacesAnEarlierFileOnlyWhenWrittenWhole) {
    const struct {
        const char* name;
        bool earlier, closed;
        const char* expected;  // the file's text afterwards, or "" for no file
    } cases[] = {
        {"StoppedPartWayKeepsTheEarlierFile", true, false, "earlier rows\n"},
        {"WrittenWholeReplacesIt", true, true, "new rows\n"},
        {"StoppedPartWayWithoutAnEarlierFileLeavesNone", false, false, ""},
        {"WrittenWholeWithoutAnEarlierFile", false, true, "new rows\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::TempDir dir;
        const fs::path path = dir.Path() / "map.csv";
        if (c.earlier)
            Write(path, "earlier rows\n");
        {
            TOutputFile file(path.string());
            file.Stream() << "new rows\n";
            file.Stream().flush();
            EXPECT_EQ(c.earlier ? testsupport::ReadText(path) : std::string(), c.earlier ? "earlier rows\n" : "");
            if (c.closed)
                file.Close();
        }
        EXPECT_EQ(fs::exists(path) ? testsupport::ReadText(path) : std::string(), c.expected);
        // Nothing but the file itself is left in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()),
                  *c.expected != '\0' ? 1 : 0);
    }
}

// A device is written as it stands, never replaced by a file of its name.
TEST(OutputFile, DeviceIsWrittenInPlace) {
    TOutputFile file("/dev/null");
    file.Stream() << "rows\n";
    file.Close();
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
