// A message service whose answers are scripted: each OK/Cancel box takes the next answer
// (OK when none is left); every box is recorded.
#pragma once

#include <deque>
#include <ostream>

#include "base/Dialogs.h"

// Boxes print whole, so a failure shows text and caption.
inline void PrintTo(const TShownBox& box, std::ostream* os) {
    *os << '"' << box.Text << "\" / \"" << box.Caption << '"';
}

class TScriptedMessages : public TCollectedMessages {
  public:
    std::deque<TModalResult> Answers;

    TModalResult Show(const std::string& text, const std::string& caption, TButtons buttons) override {
        TCollectedMessages::Show(text, caption, buttons);
        if (buttons == TButtons::Ok || Answers.empty())
            return TModalResult::Ok;
        TModalResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};
