// The engine definition form's handlers on its plain model: selecting, entering, saving and
// deleting engines, the result files opened at each selection, and "Get  Performance".
#include "ui/forms/MainModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Errors.h"
#include "calc/InputChecks.h"
#include "calc/Point.h"
#include "display/NumberFormat.h"
#include "library/EngineFields.h"
#include "library/EngineVariant.h"
#include "present/ResultsLog.h"
#include "present/ShownPoint.h"
#include "ui/forms/PlotModels.h"

static_assert(static_cast<std::size_t>(kDataSlotCount) == kEngineFieldCount);

namespace {

// The form never takes more than 29 characters from a box: a name must fit its record.
constexpr std::size_t kMaxBoxText = 29;

std::string TakeText(const std::string& text) {
    return text.substr(0, std::min(text.size(), kMaxBoxText));
}

// A slot shows a field less what the record adds to what was entered (m's 0.0001), and
// stores it with that added. A field without an offset is passed as it is: -0 stays -0.
double ShownValue(const TEngineField& field, double stored) {
    return field.FormOffset != 0 ? stored - field.FormOffset : stored;
}

double StoredValue(const TEngineField& field, double entered) {
    return field.FormOffset != 0 ? entered + field.FormOffset : entered;
}

// A text of the record's own notation ('.') in the user's.
std::string WithSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

}  // namespace

double ReadInUnits(const std::string& text, TQuantity quantity, TUnitSystem units, char separator) {
    if (units == TUnitSystem::Imperial || !Converts(quantity))
        return StrToFloat(text, separator);
    const double value = ToImperial(StrToLongDouble(text, separator), quantity, units);
    if (!std::isfinite(value))
        throw ConversionError("'" + text + "' is not a valid floating point value");
    return value;
}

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

void TMainFormModel::CbEngineClick() {
    const std::string name = TakeText(CbEngineText);
    if (name.empty())
        return;
    // Without a record of that name the store says so and CurrentEngine stays as it was;
    // the form then shows that record.
    Shed->FindEngine(name, CurrentEngine);

    const INDATA& e = CurrentEngine;
    // The slots show every significant digit of a dimension, so that reading them back
    // stores what was there; m's slot shows the value as it was entered.
    EdName.Text = RecordName(e);
    for (std::size_t i = 0; i < kEngineFieldCount; ++i) {
        const TEngineField& field = EngineFields()[i];
        DataSlots[i].Text = field.IsInteger() ? FormatInt(e.*field.Integer)
                                              : SlotText(field, RealField(e, field.Real), m_units);
    }

    ApplyLocoRules(e.Loco);
    BtnPerformEnabled = true;

    // Each selection starts both result files afresh under this engine's name. A file
    // that cannot be opened is reported once; the calculation then writes nothing to it.
    std::string error;
    if (!CalcUnit->OpenResultFiles(m_workDir, RecordName(CurrentEngine), error))
        m_messages.Show(error, "Message", TButtons::Ok);
}

void TMainFormModel::ApplyLocoRules(std::int32_t loco) {
    // The display rules know a locomotive (1) and a stationary engine (0) only; any
    // other value leaves the enabling and the speed unit as they were. The slots of the
    // other kind's fields show 0 and take no input.
    if (loco != 0 && loco != 1)
        return;
    for (std::size_t i = 0; i < kEngineFieldCount; ++i) {
        const TEngineKinds kinds = EngineFields()[i].UsedBy;
        if (kinds == TEngineKinds::Both)
            continue;
        DataSlots[i].Enabled = UsedByEngine(kinds, loco);
        if (!DataSlots[i].Enabled)
            DataSlots[i].Text = "0";
    }
    LblSpeed = loco == 1 ? std::string(UnitText("mph", TQuantity::LocoSpeed, m_units)) : "rpm";
}

std::string TMainFormModel::SlotText(const TEngineField& field, double stored, TUnitSystem units) const {
    const char sep = m_slots.DecimalSeparator;
    if (units == TUnitSystem::Imperial || !Converts(field.Quantity))
        return FormatSlot(ShownValue(field, stored), sep);
    return WithSeparator(RecordValueText(stored, field.Quantity, units), sep);
}

std::string TMainFormModel::SlotCaption(TDataSlot s) const {
    return EngineFieldFormCaption(EngineFields()[static_cast<std::size_t>(s)], m_units);
}

bool TMainFormModel::SpeedIsLoco() const {
    return LblSpeed == "mph" || LblSpeed == "km/h";
}

void TMainFormModel::SetUnits(TUnitSystem units) {
    if (units == m_units)
        return;
    const char sep = m_slots.DecimalSeparator;
    // A box that holds a number shows it in the new units; any other text is left for the
    // user to put right, and is read as typed in the new units.
    const auto convert = [&](TEditBox& box, TQuantity quantity,
                             const std::function<std::string(double)>& show) {
        if (!Converts(quantity))
            return;
        double imperial = 0;
        try {
            imperial = ReadInUnits(TakeText(box.Text), quantity, m_units, sep);
        } catch (const ConversionError&) {
            return;
        }
        box.Text = show(imperial);
    };
    // Only fields that convert change, and they have no form offset.
    for (std::size_t i = 0; i < kEngineFieldCount; ++i) {
        const TEngineField& field = EngineFields()[i];
        if (!field.IsInteger())
            convert(DataSlots[i], field.Quantity,
                    [&](double stored) { return SlotText(field, stored, units); });
    }
    if (SpeedIsLoco())
        convert(EdSpeed, TQuantity::LocoSpeed, [&](double mph) {
            return WithSeparator(RecordValueText(mph, TQuantity::LocoSpeed, units), sep);
        });
    m_units = units;
    if (SpeedIsLoco())
        LblSpeed = std::string(UnitText("mph", TQuantity::LocoSpeed, m_units));
}

void TMainFormModel::EdLocoChange() {
    // A text on its way to a number ("", "-") changes nothing and is not an error yet.
    std::int32_t loco = 0;
    try {
        loco = StrToInt(TakeText(Slot(TDataSlot::EdLoco).Text));
    } catch (const ConversionError&) {
        return;
    }
    ApplyLocoRules(loco);
}

void TMainFormModel::SetEnterNewText(const std::string& text) {
    if (text == Ed_EnterNew)
        return;
    Ed_EnterNew = text;
    Ed_EnterNewChange();
}

void TMainFormModel::Ed_EnterNewChange() {
    CbEngineText.clear();
    ZeroDataSlots();
    EdName.Text = TakeText(Ed_EnterNew);
}

void TMainFormModel::BtnSaveClick() {
    // A save stores the engine: the operating point and the blast coefficient are not read.
    if (ReadEngineSlots() == 1) {
        m_messages.Show("Engine name required", "Message", TButtons::Ok);
        return;
    }
    // The library as the file holds it now. A read-only one is refused by the store's own
    // box, without a question first.
    ReloadEngineItems();
    if (!Shed->ReadOnly()) {
        const std::string name = RecordName(CurrentEngine);
        const bool stored = std::any_of(Shed->Engines().begin(), Shed->Engines().end(),
                                        [&name](const INDATA& e) { return RecordName(e) == name; });
        if (stored && m_messages.Show("Engine \"" + name + "\" is already stored. Replace it?", "Message",
                                      TButtons::OkCancelDefaultCancel) != TModalResult::Ok)
            return;
        // An engine the calculation would refuse can still be stored, to be finished later;
        // the user hears which box is wrong, and a Cancel puts the focus there.
        if (const std::optional<TInputProblem> problem = FindEngineProblem(CurrentEngine, m_units)) {
            if (m_messages.Show(problem->Message + ": save anyway?", "Message",
                                TButtons::OkCancelDefaultCancel) != TModalResult::Ok) {
                FocusBox = BoxOfField(problem->Field);
                return;
            }
        }
    }
    CbEngineText.clear();
    Shed->SaveEngine(CurrentEngine);
    ReloadEngineItems();
    SetEnterNewText("");
}

void TMainFormModel::SaveAsVariant(const std::string& name) {
    // The variant starts from the shown engine's record, so that what the slots do not show
    // (the other kind's fields) comes along; nothing of the shown engine's name does.
    INDATA variant = DeriveEngine(CurrentEngine, {}, TakeText(name));
    if (ReadSlots(false, variant, TakeText(name)) == 1) {
        m_messages.Show("Engine name required", "Message", TButtons::Ok);
        return;
    }
    StoreNewEngine(variant, true);
}

void TMainFormModel::SaveEngineAs(const INDATA& engine, const std::string& name) {
    const INDATA stored = DeriveEngine(engine, {}, TakeText(name));
    if (RecordName(stored).empty()) {
        m_messages.Show("Engine name required", "Message", TButtons::Ok);
        return;
    }
    StoreNewEngine(stored, false);
}

void TMainFormModel::StoreNewEngine(const INDATA& variant, bool slotsShowIt) {
    const std::string stored = RecordName(variant);
    ReloadEngineItems();
    if (!Shed->ReadOnly()) {
        if (LibraryHolds(*Shed, stored) &&
            m_messages.Show("Engine \"" + stored + "\" is already stored. Replace it?", "Message",
                            TButtons::OkCancelDefaultCancel) != TModalResult::Ok)
            return;
        if (const std::optional<TInputProblem> problem = FindEngineProblem(variant, m_units)) {
            if (m_messages.Show(problem->Message + ": save anyway?", "Message",
                                TButtons::OkCancelDefaultCancel) != TModalResult::Ok) {
                if (slotsShowIt)
                    FocusBox = BoxOfField(problem->Field);
                return;
            }
        }
    }
    const bool done = StoreVariant(*Shed, variant);
    ReloadEngineItems();
    if (!done)
        return;
    SetEnterNewText("");
    CbEngineText = stored;
    CbEngineClick();
}

void TMainFormModel::BtnDeleteClick() {
    // The engine that would go: the name in EdName, unless a new engine is being typed,
    // whose name is emptied first. Without a stored engine of that name there is nothing to
    // ask about and the file is left alone.
    const std::string doomed = Ed_EnterNew.empty() ? TakeText(EdName.Text) : std::string();
    const bool stored =
        !doomed.empty() && std::any_of(Shed->Engines().begin(), Shed->Engines().end(),
                                       [&doomed](const INDATA& e) { return RecordName(e) == doomed; });
    if (!stored) {
        m_messages.Show("Engine not found", "Message", TButtons::Ok);
        return;
    }
    if (m_messages.Show("Delete the engine \"" + doomed + "\" from the library?", "Message",
                        TButtons::OkCancelDefaultCancel) != TModalResult::Ok)
        return;
    SetEnterNewText("");
    CbEngineText.clear();
    ClearDataSlots();
    SetRecordName(CurrentEngine, TakeText(EdName.Text));
    Shed->DeleteEngine(CurrentEngine);
    ReloadEngineItems();
    EdName.Text.clear();
}

void TMainFormModel::BtnPerformClick() {
    const char sep = m_slots.DecimalSeparator;
    // The display's heading changes only once every input has been read and has passed the
    // checks: a refused input leaves the last calculation's heading over its own figures.
    std::string shownCutoff;
    int given = 0;
    if (!TakeText(EdSpeed.Text).empty()) {
        // A locomotive's speed is typed in the unit its label shows and calculated in mph.
        const double typed = RealOf(EdSpeed);
        EnteredSpeed = SpeedIsLoco() ? ToImperial(typed, TQuantity::LocoSpeed, m_units) : typed;
        ++given;
    }
    if (!TakeText(EdCutoff.Text).empty()) {
        EnteredCutoff = RealOf(EdCutoff);
        shownCutoff = FormatDisplay(EnteredCutoff, sep);
        ++given;
    }
    if (!TakeText(Ed_Tcover.Text).empty()) {
        // Converted here for its error; EnteredTcover itself is set when the slots are read.
        static_cast<void>(RealOf(Ed_Tcover));
        ++given;
    }
    if (given != 3) {
        m_messages.Show("Set Speed. Cut-off and Cover Temperature", "Note !", TButtons::Ok);
        return;
    }
    // The form calculates what its slots hold: after a delete, or a save of a new engine,
    // they hold no engine, and the record last read is not calculated behind their back.
    if (ReadDataSlots() == 1) {
        FocusBox = &EdName;
        m_messages.Show("Engine name required", "Message", TButtons::Ok);
        return;
    }
    const TOperatingPoint point{EnteredSpeed, EnteredCutoff, EnteredTcover, Cb};
    TPointSteps steps;
    steps.Units = m_units;
    // The heading of a point that passed the checks stands even when its calculation is
    // then abandoned: it names what failed.
    steps.Accepted = [&] {
        m_slots.SetFigure(TSlot::EdSpeed, EnteredSpeed);
        m_slots.SetText(TSlot::EdCutoff, shownCutoff);
        m_slots.SetText(TSlot::Ed_Tcover, FormatDisplay(EnteredTcover, sep));
    };
    steps.Starting = [this](const std::vector<std::string>& inputWarnings) { Warnings = inputWarnings; };
    TPointOutcome outcome;
    try {
        outcome = CalculatePoint(*CalcUnit, CurrentEngine, point, steps);
    } catch (...) {
        ClearAbandonedResults();
        throw;
    }
    if (outcome.Problem)
        throw InputCheckError(outcome.Problem->Field, outcome.Problem->Message);
    if (outcome.Fault) {
        m_faultDetails = outcome.FaultDetails;
        ClearAbandonedResults();
        std::rethrow_exception(outcome.Fault);
    }
    // Figures no engine can deliver are kept, and said so under the card.
    for (std::string& warning : outcome.ResultWarnings) Warnings.push_back(std::move(warning));
    // Every calculation is kept in the log, whatever becomes of the result files. A log is
    // never mixed: a new one is written in the units shown, and one already written takes
    // rows in its own units, whatever the choice, with a locomotive's speed in them.
    const std::filesystem::path log = m_workDir / kResultsLogName;
    const TUnitSystem logUnits = ResultsLogFileUnits(log).value_or(m_units);
    TOperatingPoint logged = point;
    if (SpeedIsLoco())
        logged.Speed = ShownValue(EnteredSpeed, TQuantity::LocoSpeed, logUnits);
    // A log that cannot take rows says why in a box once, and again only when the reason
    // changes or after a row was logged again; every calculation it misses says so under
    // the card, so that none goes unlogged unnoticed.
    std::string logError;
    if (AppendResultsLog(log, *CalcUnit, logged, logError, logUnits)) {
        m_logProblemShown.clear();
    } else {
        Warnings.push_back(logError);
        if (logError != m_logProblemShown)
            m_messages.Show(logError, "Message", TButtons::Ok);
        m_logProblemShown = logError;
    }
    if (OnCalculationEnded)
        OnCalculationEnded(true);
}

void TMainFormModel::ClearAbandonedResults() {
    ClearAbandonedFigures(m_slots);
    if (OnCalculationEnded)
        OnCalculationEnded(false);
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

void TMainFormModel::ValveEventsClick() {
    if (TakeText(EdCutoff.Text).empty()) {
        FocusBox = &EdCutoff;
        m_messages.Show("Set Cut-off", "Note !", TButtons::Ok);
        return;
    }
    const double cutoff = RealOf(EdCutoff);
    if (ReadEngineSlots() == 1) {
        FocusBox = &EdName;
        m_messages.Show("Engine name required", "Message", TButtons::Ok);
        return;
    }
    // A refused cut-off or engine field throws the check's error: Dispatch shows it and
    // marks the box, as for a calculation.
    CheckValveGearInputs(CurrentEngine, cutoff, m_units);
    const TValveGearFigures figures = WorkOutValveEvents(CurrentEngine, cutoff);
    if (OnValveEvents)
        OnValveEvents(figures);
}

int TMainFormModel::ReadDataSlots() {
    return ReadSlots(true, CurrentEngine, TakeText(EdName.Text));
}

int TMainFormModel::ReadEngineSlots() {
    return ReadSlots(false, CurrentEngine, TakeText(EdName.Text));
}

double TMainFormModel::RealOf(TEditBox& box) {
    try {
        return StrToFloat(TakeText(box.Text), m_slots.DecimalSeparator);
    } catch (const ConversionError&) {
        FocusBox = &box;
        throw;
    }
}

double TMainFormModel::FieldValueOf(TEditBox& box, const TEngineField& field) {
    try {
        return ReadInUnits(TakeText(box.Text), field.Quantity, m_units, m_slots.DecimalSeparator);
    } catch (const ConversionError&) {
        FocusBox = &box;
        throw;
    }
}

int TMainFormModel::IntegerOf(TEditBox& box) {
    try {
        return StrToInt(TakeText(box.Text));
    } catch (const ConversionError&) {
        FocusBox = &box;
        throw;
    }
}

TEditBox* TMainFormModel::BoxOfField(const std::string& field) {
    const std::pair<const char*, TEditBox*> operating[] = {
        {"Speed", &EdSpeed}, {"Cutoff", &EdCutoff}, {"Tcover", &Ed_Tcover}, {"Cb", &Ed_Cb}};
    for (const auto& [name, box] : operating) {
        if (field == name)
            return box;
    }
    for (std::size_t i = 0; i < kEngineFieldCount; ++i) {
        if (field == EngineFields()[i].RecordName)
            return &DataSlots[i];
    }
    return nullptr;
}

int TMainFormModel::ReadSlots(bool withOperatingInputs, INDATA& e, const std::string& name) {
    if (name.empty())
        return 1;
    // Field by field: a slot that does not convert leaves the fields before it assigned.
    // The cover temperature's box is read after the fields both kinds of engine use, the
    // blast coefficient's after the blast orifice's.
    SetRecordName(e, name);
    const TEngineField* blastOrifice = FindEngineField("db_in");
    bool coverRead = false;
    for (std::size_t i = 0; i < kEngineFieldCount; ++i) {
        const TEngineField& field = EngineFields()[i];
        if (field.UsedBy != TEngineKinds::Both && !coverRead) {
            if (withOperatingInputs)
                EnteredTcover = RealOf(Ed_Tcover);
            coverRead = true;
        }
        // Any non-zero Loco (the first field) is a locomotive. The other kind's fields keep
        // what the record held.
        if (!UsedByEngine(field.UsedBy, e.Loco))
            continue;
        if (field.IsInteger())
            e.*field.Integer = IntegerOf(DataSlots[i]);
        else
            SetRealField(e, field.Real, StoredValue(field, FieldValueOf(DataSlots[i], field)));
        if (&field == blastOrifice && withOperatingInputs)
            Cb = RealOf(Ed_Cb);
    }
    return 0;
}

void TMainFormModel::ClearDataSlots() {
    for (TEditBox& box : DataSlots) box.Text.clear();
}

void TMainFormModel::ZeroDataSlots() {
    for (TEditBox& box : DataSlots) box.Text = "0";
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
