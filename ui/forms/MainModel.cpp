// The engine definition form's plain model: its construction and creation, the selector's
// items, closing the result files on exit, and the handler boundary every event passes.
#include "ui/forms/MainModel.h"

#include <algorithm>
#include <utility>

#include "base/Errors.h"
#include "display/NumberFormat.h"

TMainFormModel::TMainFormModel(TDisplaySlots& slots, IMessageService& messages, ICursor* cursor,
                               std::filesystem::path workDir)
    : m_slots(slots), m_messages(messages), m_cursor(cursor), m_workDir(std::move(workDir)) {
    // The default blast discharge coefficient in the user's own notation, so that it
    // reads back under a decimal-comma locale too.
    Ed_Cb.Text = FormatDisplay(0.9, m_slots.DecimalSeparator);
}

TMainFormModel::~TMainFormModel() = default;

void TMainFormModel::FormCreate() {
    Shed = std::make_unique<TShed>((m_workDir / "eng_cyl.dat").string(), m_messages);
    // The selector is sorted from here on: AddEngineItem is the only way in.
    BtnPerformEnabled = false;
    CbEngineText.clear();
    CbEngineItems.clear();
    Shed->ReadAll([this](const std::string& name) { AddEngineItem(name); });
    CalcUnit = std::make_unique<TPCalcUnit>(m_slots, m_messages, m_cursor);
    CalcUnit->SteamTableDir = m_workDir;
    m_messages.Show("Works best at screen resolution of 1024x768, or greater", "Message", TButtons::Ok);
}

void TMainFormModel::ReloadEngineItems() {
    // Save, delete and import leave the store's list empty; it is read again from the file.
    CbEngineItems.clear();
    Shed->ClearList();
    Shed->ReadAll([this](const std::string& name) { AddEngineItem(name); });
}

void TMainFormModel::AddEngineItem(const std::string& name) {
    // Byte-wise order; an equal name goes behind those already there.
    CbEngineItems.insert(std::upper_bound(CbEngineItems.begin(), CbEngineItems.end(), name), name);
}

void TMainFormModel::BtnExitClick() {
    if (!CalcUnit)
        return;
    // The last lines were flushed with their calculation; a close can still fail on a
    // network folder, and the user should hear of it before the program ends.
    const std::string problem = CalcUnit->CloseResultFiles();
    if (!problem.empty())
        m_messages.Show(problem, "Message", TButtons::Ok);
}

void TMainFormModel::Dispatch(void (TMainFormModel::*handler)()) {
    Dispatch([this, handler] { (this->*handler)(); });
}

void TMainFormModel::Dispatch(const std::function<void()>& action) {
    // The handler is abandoned where the error arose; what it did before stays done.
    FocusBox = nullptr;
    m_faultDetails.clear();
    // The message of an abandoned calculation, with where and why it stopped on a line below.
    const auto withDetails = [this](const char* message) {
        return m_faultDetails.empty() ? std::string(message) : message + ("\n" + m_faultDetails);
    };
    try {
        action();
    } catch (const InputCheckError& error) {
        // Nothing was calculated or written; the box concerned takes the focus.
        FocusBox = BoxOfField(error.Field());
        m_messages.Show(error.what(), "Message", TButtons::Ok);
    } catch (const ConversionError& error) {
        m_messages.ShowError(error.what());
    } catch (const ArithmeticFault& error) {
        m_messages.ShowError(withDetails(error.what()));
    } catch (const SteamFileError& error) {
        // Thrown by the input checks before a calculation (its details its own) or rethrown
        // from one (its details kept as the calculation's).
        m_faultDetails = error.Details();
        m_messages.Show(withDetails(error.what()), "Message", TButtons::Ok);
    } catch (const CalculationAbandoned& error) {
        m_messages.Show(withDetails(error.what()), "Message", TButtons::Ok);
    } catch (const FileError& error) {
        m_messages.Show(error.what(), "Message", TButtons::Ok);
    }
    if (OnChanged)
        OnChanged();
}
