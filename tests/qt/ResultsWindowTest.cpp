// The parts the windows of results share: a plan's errors shown as the engine definition
// form shows them, anything else left to the handler; an export that cannot be written named.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "tests/support/ScriptedMessages.h"
#include "ui/qt/ResultsWindow.h"

namespace {

struct ReadCase {
    const char* Name;
    std::function<void()> Read;
    bool Accepted;                 // what ReadOrShow answers
    std::vector<TShownBox> Shown;  // the boxes shown
};

TEST(ReadOrShow, ShowsThePlansErrorsAsTheFormDoes) {
    const std::vector<ReadCase> cases = {
        {"Reads", [] {}, true, {}},
        {"InputCheck",
         [] { throw InputCheckError("Name", "Select an engine first"); },
         false,
         {{"Select an engine first", "Message", TButtons::Ok, false}}},
        {"Conversion",
         [] { throw ConversionError("'1,,3' is not a valid list of values"); },
         false,
         {{"'1,,3' is not a valid list of values", "", TButtons::Ok, true}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedMessages messages;
        EXPECT_EQ(ReadOrShow(messages, c.Read), c.Accepted);
        EXPECT_EQ(messages.Shown, c.Shown);
    }
    // Any other failure is not a bad box: it goes on to the handler that shows it.
    TScriptedMessages messages;
    EXPECT_THROW(ReadOrShow(messages, [] { throw std::runtime_error("Steam table not found"); }),
                 std::runtime_error);
    EXPECT_TRUE(messages.Shown.empty());
}

}  // namespace
