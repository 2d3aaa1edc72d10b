// A long calculation starts only once the user has agreed to it.
#include "ui/forms/PlanQuestion.h"

#include <string>

bool ConfirmPlanSize(IMessageService& messages, std::size_t points, std::size_t bytesPerPoint,
                     std::uint64_t available) {
    if (const std::string problem = PlanMemoryProblem(points, bytesPerPoint, available); !problem.empty()) {
        messages.Show("The plan cannot start: " + problem, "Message", TButtons::Ok);
        return false;
    }
    if (points <= kConfirmedPoints)
        return true;
    return messages.Show("The plan has " + std::to_string(points) +
                             " points, and calculating them all may take a long time. Start it?",
                         "Message", TButtons::OkCancelDefaultCancel) == TModalResult::Ok;
}
