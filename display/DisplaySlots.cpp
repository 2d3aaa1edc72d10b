// Display texts and the display request.
#include "display/DisplaySlots.h"

const char* SlotName(TSlot slot) {
    static constexpr const char* kNames[kSlotCount] = {
        "LbEngName", "LblSpeed", "EdSpeed", "EdCutoff", "Ed_Tcover", "LbBackCo", "Lbi",    "R_Stcons",
        "LbStmV",    "R_Ihp",    "R_Effy",  "R_Bpress", "R_Mep",     "R_Teff",   "R_MepF", "R_MepB",
        "R_StmF",    "R_StmB",   "LbHo",    "EdSonic",  "EdCrit",    "EdCret"};
    const int i = static_cast<int>(slot);
    return (i >= 0 && i < kSlotCount) ? kNames[i] : "";
}

void TDisplaySlots::SetText(TSlot slot, const std::string& text) {
    std::string& current = m_texts[static_cast<int>(slot)];
    if (current == text)
        return;
    current = text;
    if (OnTextChanged)
        OnTextChanged(slot);
}

void TDisplaySlots::RequestShow() {
    ++m_showRequests;
    if (OnShowRequested)
        OnShowRequested();
}
