// The plan of a performance map from the engine definition form and the map's boxes.
#include "ui/forms/MapModel.h"

#include <algorithm>

#include "base/Errors.h"
#include "library/Shed.h"
#include "sweep/ValueList.h"

TMapModel::TMapModel(TMainFormModel& form) : m_form(form) {
    SuggestValues();
}

void TMapModel::SuggestValues() {
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    const bool stationary = m_form.LblSpeed == "rpm";
    SpeedFrom.Text = stationary ? "40" : "10";
    SpeedTo.Text = stationary ? "200" : "80";
    SpeedStep.Text = stationary ? "20" : "10";
    const std::string between = sep == ',' ? "; " : ", ";
    Cutoffs.Text = "15" + between + "25" + between + "35" + between + "50";
}

TSweepPlan TMapModel::ReadPlan() {
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    // Without a name the form holds no engine (none selected yet, or the one shown was
    // deleted): there is nothing to map, and every point would fault on an empty record.
    if (m_form.ReadDataSlots() == 1)
        throw InputCheckError("Name", "Select an engine first");
    TSweepPlan plan;
    plan.Speeds = ParseValueRange(SpeedFrom.Text, SpeedTo.Text, SpeedStep.Text, sep);
    plan.CutoffPercent = ParseValueList(Cutoffs.Text, sep);
    plan.Engine = m_form.CurrentEngine;
    plan.TcoverC = m_form.EnteredTcover;
    plan.Cb = m_form.Cb;
    return plan;
}

TSweepOptions TMapModel::Options() const {
    TSweepOptions options;
    options.SteamTableDir = m_form.WorkDir();
    options.KeepCards = true;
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
