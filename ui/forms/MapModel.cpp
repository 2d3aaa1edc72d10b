// The plan of a performance map from the engine definition form and the map's boxes.
#include "ui/forms/MapModel.h"

#include <algorithm>

#include "base/Errors.h"
#include "library/Shed.h"
#include "present/InputTexts.h"
#include "present/ShownPoint.h"
#include "sweep/ValueList.h"
#include "ui/forms/ListUnits.h"

TMapModel::TMapModel(TMainFormModel& form) : m_form(form), m_units(form.Units()) {
    SuggestValues();
}

bool TMapModel::Stationary() const {
    return m_form.LblSpeed == "rpm";
}

void TMapModel::SuggestValues() {
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    const bool stationary = Stationary();
    const bool metric = m_units == TUnitSystem::Metric;
    SpeedFrom.Text = stationary ? "40" : metric ? "15" : "10";
    SpeedTo.Text = stationary ? "200" : metric ? "120" : "80";
    SpeedStep.Text = stationary ? "20" : metric ? "15" : "10";
    const std::string between = sep == ',' ? "; " : ", ";
    Cutoffs.Text = "15" + between + "25" + between + "35" + between + "50";
}

void TMapModel::SetUnits(TUnitSystem units) {
    if (units == m_units)
        return;
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    if (!Stationary())
        for (TEditBox* box : {&SpeedFrom, &SpeedTo, &SpeedStep})
            box->Text = ConvertedListText(box->Text, TQuantity::LocoSpeed, m_units, units, sep);
    SteamSupply.Text = ConvertedListText(SteamSupply.Text, TQuantity::SteamFlow, m_units, units, sep);
    m_units = units;
}

TSweepPlan TMapModel::ReadPlan() {
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    // Without a name the form holds no engine (none selected yet, or the one shown was
    // deleted): there is nothing to map, and every point would fault on an empty record.
    if (m_form.ReadDataSlots() == 1)
        throw InputCheckError("Name", "Select an engine first");
    TSweepPlan plan;
    plan.Engine = m_form.CurrentEngine;
    plan.Gear = m_form.StoredGear();
    plan.Speeds = ParseValueRange(SpeedFrom.Text, SpeedTo.Text, SpeedStep.Text, sep);
    for (double& speed : plan.Speeds) speed = GivenToImperial(speed, SpeedQuantity(plan.Engine), m_units);
    plan.CutoffPercent = ParseValueList(Cutoffs.Text, sep);
    plan.TcoverC = m_form.EnteredTcover;
    plan.Cb = m_form.Cb;
    return plan;
}

std::optional<double> TMapModel::ReadSteamSupply() const {
    if (SteamSupply.Text.find_first_not_of(" \t") == std::string::npos)
        return std::nullopt;
    const std::vector<double> values =
        ParseValueList(SteamSupply.Text, m_form.DisplaySlots().DecimalSeparator);
    if (values.size() != 1 || !(values[0] > 0))
        throw InputCheckError(
            "SteamSupply", "Steam supply (" + std::string(UnitText("lb/h", TQuantity::SteamFlow, m_units)) +
                               ") must be one value greater than 0");
    return GivenToImperial(values[0], TQuantity::SteamFlow, m_units);
}

TSweepOptions TMapModel::Options() const {
    TSweepOptions options;
    options.SteamTableDir = m_form.WorkDir();
    options.KeepCards = true;
    options.Texts = &NoticeTexts(m_units);
    return options;
}

std::vector<TSweepPlan> TMapModel::ComparePlans(const TSweepPlan& base, IMessageService& messages) const {
    const std::string field = "Compare with";
    if (Compared.empty())
        return {};
    if (Compared.size() > kMaxCompared)
        throw InputCheckError(field, "At most " + std::to_string(kMaxCompared) +
                                         " engines can be compared with '" + RecordName(base.Engine) + "'");
    TShed shed((m_form.WorkDir() / "eng_cyl.dat").string(), messages);
    shed.ReadAll();
    std::vector<TSweepPlan> plans;
    for (std::size_t i = 0; i < Compared.size(); ++i) {
        const std::string& name = Compared[i];
        if (name == RecordName(base.Engine))
            throw InputCheckError(field,
                                  "'" + name + "' is the engine mapped: choose others to compare with it");
        for (std::size_t j = 0; j < i; ++j)
            if (Compared[j] == name)
                throw InputCheckError(field, "'" + name + "' is chosen twice");
        const bool known = std::any_of(shed.Engines().begin(), shed.Engines().end(),
                                       [&name](const INDATA& record) { return RecordName(record) == name; });
        if (!known)
            throw InputCheckError(field, "'" + name + "' is not in the library");
        TSweepPlan plan = base;
        shed.FindEngine(name, plan.Engine);
        if ((plan.Engine.Loco != 0) != (base.Engine.Loco != 0))
            throw InputCheckError(field, "'" + name + "' and '" + RecordName(base.Engine) +
                                             "' do not compare: the speeds of a locomotive are mph, of a "
                                             "stationary engine rev/min");
        plans.push_back(plan);
    }
    return plans;
}

std::vector<std::string> TMapModel::CompareCandidates(IMessageService& messages) const {
    TShed shed((m_form.WorkDir() / "eng_cyl.dat").string(), messages);
    shed.ReadAll();
    const std::string current = RecordName(m_form.CurrentEngine);
    std::vector<std::string> names;
    for (const INDATA& record : shed.Engines())
        if ((record.Loco == 0) == Stationary() && RecordName(record) != current)
            names.push_back(RecordName(record));
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
