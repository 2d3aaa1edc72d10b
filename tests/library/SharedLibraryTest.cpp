// Libraries loaded at run time: a library or an entry that is not there is a FileError that
// names it, and an entry found can be called.
#include <gtest/gtest.h>

#include <string>

#include "base/Errors.h"
#include "base/SharedLibrary.h"

namespace {

std::string Refusal(void (*load)()) {
    try {
        load();
    } catch (const FileError& e) {
        return e.what();
    }
    return "no FileError";
}

TEST(SharedLibrary, NamesWhatIsMissing) {
    EXPECT_EQ(Refusal([] {
                  LoadSharedLibrary("libsteamcard-absent.so.0");
              }).rfind("Cannot load libsteamcard-absent.so.0: libsteamcard-absent.so.0: cannot open", 0),
              0u);
    EXPECT_EQ(
        Refusal([] { SharedLibraryEntry(LoadSharedLibrary("libm.so.6"), "libm.so.6", "steamcard_absent"); }),
        "libm.so.6 has no steamcard_absent");
}

TEST(SharedLibrary, FindsAnEntryThatCanBeCalled) {
    using TSqrt = double (*)(double);
    const auto root =
        reinterpret_cast<TSqrt>(SharedLibraryEntry(LoadSharedLibrary("libm.so.6"), "libm.so.6", "sqrt"));
    EXPECT_EQ(root(2.25), 1.5);
}

}  // namespace
