// Display texts and the display request.
#include "display/DisplaySlots.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "display/NumberFormat.h"

// The names are indexed by the enum's value, so this list must follow TSlot's order: TSlot::R_Ihp
// is 9, which gives "R_Ihp". A value outside the range yields "".
const char* SlotName(TSlot slot) {
    static constexpr const char* kNames[kSlotCount] = {
        "LbEngName", "LblSpeed", "EdSpeed", "EdCutoff", "Ed_Tcover", "LbBackCo", "Lbi",    "R_Stcons",
        "LbStmV",    "R_Ihp",    "R_Effy",  "R_Bpress", "R_Mep",     "R_Teff",   "R_MepF", "R_MepB",
        "R_StmF",    "R_StmB",   "LbHo",    "EdSonic",  "EdCrit",    "EdCret"};
    const int i = static_cast<int>(slot);
    return (i >= 0 && i < kSlotCount) ? kNames[i] : "";
}

// NaN marks a slot that holds no figure. Figure() returns it for every slot until SetFigure stores
// a value.
std::array<double, kSlotCount> TDisplaySlots::NoFigures() {
    std::array<double, kSlotCount> figures{};
    figures.fill(std::numeric_limits<double>::quiet_NaN());
    return figures;
}

// The listener is also told when the text is unchanged but a figure is cleared. For example,
// "12.5" first set by SetFigure and then by SetText notifies once more, so a window showing it in
// other units can switch back to the plain text.
void TDisplaySlots::SetText(TSlot slot, const std::string& text) {
    std::string& current = m_texts[static_cast<int>(slot)];
    double& figure = m_figures[static_cast<int>(slot)];
    const bool hadFigure = !std::isnan(figure);
    figure = std::numeric_limits<double>::quiet_NaN();
    if (current == text && !hadFigure)
        return;
    current = text;
    if (OnTextChanged)
        OnTextChanged(slot);
}

// Comparing bits also makes a repeated NaN count as unchanged, since NaN == NaN is false. It also
// makes 0.0 and -0.0 differ.
void TDisplaySlots::SetFigure(TSlot slot, double value) {
    const std::string text = FormatDisplay(value, DecimalSeparator);
    std::string& current = m_texts[static_cast<int>(slot)];
    double& figure = m_figures[static_cast<int>(slot)];
    // Two values of one text may read differently in other units: the bits decide.
    if (current == text && std::bit_cast<std::uint64_t>(figure) == std::bit_cast<std::uint64_t>(value))
        return;
    current = text;
    figure = value;
    if (OnTextChanged)
        OnTextChanged(slot);
}

// The count grows even without a listener, so models without windows can still see that a show was
// requested.
void TDisplaySlots::RequestShow() {
    ++m_showRequests;
    if (OnShowRequested)
        OnShowRequested();
}
