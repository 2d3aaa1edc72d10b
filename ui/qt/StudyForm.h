// The "Design study" window: one field of the form's engine given each of a list of values
// over a few operating points, off the interface thread, charted against the field's value
// (IHP, steam rate, efficiency, MEP; one curve per operating point), with the faults listed
// and export as CSV, PNG and SVG.
#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <vector>

#include "sweep/Study.h"
#include "ui/forms/StudyModel.h"
#include "ui/qt/ToolWindow.h"

class QChart;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

class TStudyForm : public TToolWindow {
    Q_OBJECT

  public:
    TStudyForm(TMainFormModel& form, IMessageService& messages, QWidget* parent = nullptr);
    // Stops a running study within one point and waits for it.
    ~TStudyForm() override;

    // Reads the plan and starts the study on a worker thread; the boxes' errors are shown.
    void Start();
    void Cancel();

    // The units the boxes are read in and the charts, list and CSV are shown in, at first
    // the form's. A switch converts the numbers of the boxes and draws the last study again
    // from the figures kept, without calculating.
    TUnitSystem Units() const { return m_model.Units(); }
    void SetUnits(TUnitSystem units);

    const TStudyPlan& Plan() const { return m_plan; }
    const std::vector<TPointResult>& Points() const { return m_points; }
    // The charts of the last study: IHP, steam rate, efficiency and MEP, in the tabs' order.
    const std::vector<QChart*>& Charts() const { return m_charts; }

    // Throw std::runtime_error naming the file when it cannot be written.
    void ExportCsv(const std::filesystem::path& file) const;
    void ExportChart(const std::filesystem::path& file) const;

    QComboBox* CbField = nullptr;  // the fields the engine can vary, with their units
    QLineEdit* EdValues = nullptr;
    QLineEdit* EdSpeeds = nullptr;
    QLineEdit* EdCutoffs = nullptr;
    QPushButton* BtnStart = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnExportCsv = nullptr;
    QPushButton* BtnExportChart = nullptr;
    QProgressBar* Progress = nullptr;
    QTabWidget* Tabs = nullptr;
    QListWidget* Faults = nullptr;  // faulted points and warnings, in the study's order

  signals:
    void Finished();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
    void ShowInputs();
    void ReadInputs();
    void Finish(const TStudyPlan& plan, std::vector<TPointResult> points);
    void DrawCharts();
    // The faults and warnings of the last study's points in the list.
    void ListFaults();
    void ExportCsvClick();
    void ExportChartClick();

    TMainFormModel& m_form;
    TStudyModel m_model;
    QLabel* m_note = nullptr;  // what the boxes hold
    TStudyPlan m_plan;
    std::vector<TPointResult> m_points;
    std::vector<QChart*> m_charts;  // owned by their views in the tabs
};
