// The plan of a design study from the engine definition form and the study's boxes.
#include "ui/forms/StudyModel.h"

#include "base/Errors.h"
#include "sweep/ValueList.h"

TStudyModel::TStudyModel(TMainFormModel& form) : m_form(form) {
    SuggestValues();
}

std::vector<TStudyModel::TFieldChoice> TStudyModel::FieldChoices() const {
    INDATA kind{};
    kind.Loco = m_form.LblSpeed == "rpm" ? 0 : 1;
    std::vector<TFieldChoice> choices;
    for (const TEngineField& field : EngineFields()) {
        if (!StudyFieldProblem(kind, field.Key).empty())
            continue;
        std::string caption = field.Caption;
        if (*field.Unit != '\0')
            caption += std::string(" (") + field.Unit + ")";
        choices.push_back({field.Key, caption});
    }
    return choices;
}

void TStudyModel::SuggestValues() {
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    const bool stationary = m_form.LblSpeed == "rpm";
    const std::string between = sep == ',' ? "; " : ", ";
    const std::string point = std::string(1, sep);
    FieldKey = "lap_in";
    Values.Text =
        "0" + point + "875" + between + "1" + between + "1" + point + "125" + between + "1" + point + "25";
    Speeds.Text = stationary ? "60" + between + "120" : "30" + between + "60";
    Cutoffs.Text = "15" + between + "25" + between + "40";
}

TStudyPlan TStudyModel::ReadPlan() {
    const char sep = m_form.DisplaySlots().DecimalSeparator;
    if (m_form.ReadDataSlots() == 1)
        throw InputCheckError("Name", "Select an engine first");
    TStudyPlan plan;
    plan.Engine = m_form.CurrentEngine;
    if (const std::string problem = StudyFieldProblem(plan.Engine, FieldKey); !problem.empty())
        throw InputCheckError(FieldKey, problem);
    plan.Field = FindEngineField(FieldKey);
    plan.Values = ParseValueList(Values.Text, sep);
    for (const double value : plan.Values)
        StudyVariant(plan.Engine, *plan.Field, value);  // an integer's check
    plan.Speeds = ParseValueList(Speeds.Text, sep);
    plan.CutoffPercent = ParseValueList(Cutoffs.Text, sep);
    plan.TcoverC = m_form.EnteredTcover;
    plan.Cb = m_form.Cb;
    return plan;
}

TSweepOptions TStudyModel::Options() const {
    TSweepOptions options;
    options.SteamTableDir = m_form.WorkDir();
    return options;
}
