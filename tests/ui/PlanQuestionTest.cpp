// The question before a long plan: asked above 100000 points with Cancel the default, a
// plan that cannot fit in the memory free refused in a box, a small one started unasked.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/ScriptedMessages.h"
#include "ui/forms/PlanQuestion.h"

namespace {

struct QuestionCase {
    std::size_t points;
    std::uint64_t available;             // bytes free; 0 unknown
    std::optional<TModalResult> answer;  // the user's, when a question is expected
    bool starts;
    std::vector<TShownBox> shown;
};

TEST(PlanQuestion, AsksAboveTheLimitAndRefusesWhatCannotFit) {
    constexpr std::size_t kBytes = 500;
    const TShownBox question{
        "The plan has 100001 points, and calculating them all may take a long time. Start it?", "Message",
        TButtons::OkCancelDefaultCancel, false};
    const QuestionCase cases[] = {
        {100000, 1000000000, std::nullopt, true, {}},
        {100001, 1000000000, TModalResult::Cancel, false, {question}},
        {100001, 1000000000, TModalResult::Ok, true, {question}},
        {100001, 0, TModalResult::Ok, true, {question}},
        {100001,
         40000000,
         std::nullopt,
         false,
         {{"The plan cannot start: the results of 100001 points need about 50 MB, more than the 40 MB of "
           "memory "
           "free",
           "Message", TButtons::Ok, false}}},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.available) + " bytes free");
        TScriptedMessages messages;
        if (c.answer)
            messages.Answers.push_back(*c.answer);
        EXPECT_EQ(ConfirmPlanSize(messages, c.points, kBytes, c.available), c.starts);
        EXPECT_EQ(messages.Shown, c.shown);
        EXPECT_TRUE(messages.Answers.empty()) << "the question was not asked";
    }
}

}  // namespace
