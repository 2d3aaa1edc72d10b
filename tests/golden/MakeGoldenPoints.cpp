// Writes the golden outcomes of the grid of operating points to standard output:
//   build/release/bin/make_golden_points > tests/data/golden_points.txt
// Run it only to pin a calculation whose results are meant to change, never to make the
// golden test pass again after an unintended change.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tests/support/GoldenPoints.h"
#include "tests/support/TempDir.h"

int main() {
    try {
        const std::filesystem::path source = STEAMCARD_SOURCE_DIR;
        std::printf("# Outcomes of the operating points of tests/support/GoldenPoints.h, one block each.\n");
        std::printf(
            "# Written by make_golden_points (tests/golden/MakeGoldenPoints.cpp); not edited by hand.\n");
        for (const testsupport::GoldenPoint& point : testsupport::GoldenGrid(source)) {
            testsupport::TempDir dir;
            std::printf("[%s]\n", point.name.c_str());
            for (const std::string& line : testsupport::GoldenLines(point, source, dir.Path()))
                std::printf("%s\n", line.c_str());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_golden_points: %s\n", e.what());
        return 1;
    }
}
