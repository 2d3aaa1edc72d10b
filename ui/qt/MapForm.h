// The "Performance map" window: the engine of the engine definition form calculated over
// a range of speeds and a list of cut-offs off the interface thread, charted against
// speed, with indicator cards of chosen points and export as CSV, PNG and SVG.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "sweep/Sweep.h"
#include "ui/charts/MapCharts.h"
#include "ui/forms/MapModel.h"
#include "ui/qt/ToolWindow.h"

class QChartView;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

class TMapForm : public TToolWindow {
    Q_OBJECT

  public:
    TMapForm(TMainFormModel& form, IMessageService& messages, QWidget* parent = nullptr);
    // Stops a running map within one point and waits for it.
    ~TMapForm() override;

    // Reads the plan and starts the map on a worker thread; the boxes' errors are shown,
    // and "Select an engine first" while the engine definition form holds none. Once it
    // starts, the last map's charts, cards, list and exports are gone.
    void Start();
    // Asks a running map to stop: the point being calculated ends at its next pass.
    void Cancel();

    // The units the boxes are read in and the charts, cards, list and CSV are shown in, at
    // first the form's. A switch converts the numbers of the boxes and draws the last map
    // again from the figures kept, without calculating; the messages of its points stay in
    // the units it was calculated in.
    TUnitSystem Units() const { return m_model.Units(); }
    void SetUnits(TUnitSystem units);

    // The last map: its plan and its points in plan order (empty before the first, and
    // while a map runs).
    const TSweepPlan& Plan() const { return m_plan; }
    const std::vector<TPointResult>& Points() const;
    // The boiler-limited curve of the form's engine over the last map's speeds, when a
    // steam supply was entered (no rows otherwise); drawn over the IHP chart, the
    // comparison's too.
    const TEnvelopePlan& SupplyPlan() const { return m_supplyPlan; }
    const std::vector<TEnvelopeRow>& SupplyRows() const { return m_supplyRows; }
    // The charts of the last map, one per figure drawn (tractive effort for locomotives);
    // empty when the last map compared engines (CompareCharts).
    const std::vector<TMapChart>& Charts() const { return m_charts; }

    // "Compare with...": the engines chosen to map with the form's (at most three), and
    // the last map's compared engines, their plans and points in the order chosen. With
    // engines compared, the charts are comparison charts, the CSV holds every engine, and
    // a click on a point overlays the cards of every engine at that point.
    void SetCompared(std::vector<std::string> names);
    const std::vector<std::string>& Compared() const { return m_model.Compared; }
    std::span<const TSweepPlan> ComparedPlans() const {
        return std::span(m_plans).subspan(m_plans.empty() ? 0 : 1);
    }
    std::span<const std::vector<TPointResult>> ComparedPoints() const {
        return std::span(m_maps).subspan(m_maps.empty() ? 0 : 1);
    }
    const std::vector<TCompareChart>& CompareCharts() const { return m_compareCharts; }
    // The cards of every engine at point `index` of the plan, overlaid.
    void ShowComparedCards(std::size_t index);
    QChart* CurrentChart() const;
    // Shows point `index`'s card alone, or adds it to the cards shown.
    void ShowCard(std::size_t index, bool add);
    const std::vector<std::size_t>& CardPoints() const { return m_cardPoints; }
    QChart* CardChart() const;

    // Export of the last map's points as CSV (every engine's, one after another, under one
    // header; with a steam supply, a blank line and then the boiler-limited curve as its
    // own CSV table), and of the chart shown as PNG or SVG (by the extension). Throw std::runtime_error
    // naming the file when it cannot be written.
    void ExportCsv(const std::filesystem::path& file) const;
    void ExportChart(const std::filesystem::path& file) const;

    QLineEdit* EdSpeedFrom = nullptr;
    QLineEdit* EdSpeedTo = nullptr;
    QLineEdit* EdSpeedStep = nullptr;
    QLineEdit* EdCutoffs = nullptr;
    QLineEdit* EdSteamSupply = nullptr;  // lb/h (kg/h); empty: no boiler-limited curve
    QPushButton* BtnStart = nullptr;
    QPushButton* BtnCompare = nullptr;  // "Compare with..."
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnExportCsv = nullptr;
    QPushButton* BtnExportChart = nullptr;
    QProgressBar* Progress = nullptr;
    // "Cancelled after N of M points" once a cancelled map has ended; empty otherwise.
    QLabel* Status = nullptr;
    QTabWidget* Tabs = nullptr;
    QListWidget* Faults = nullptr;  // faulted points and the warnings of points, in map order
    QChartView* CardView = nullptr;

  signals:
    // A map has ended, complete or cancelled; its points are in Points().
    void Finished();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
    void ShowInputs();
    void ReadInputs();
    // Takes the last map's charts, cards, list and exports away as a new one starts.
    void ClearResults();
    void Finish(std::vector<TSweepPlan> plans, std::vector<std::vector<TPointResult>> maps,
                const TEnvelopePlan& supplyPlan, std::vector<TEnvelopeRow> supplyRows);
    void DrawCharts();
    void DrawCompareCharts();
    // The faults and warnings of the last map's points in the list.
    void ListFaults();
    // A speed on a chart's axis (mph or km/h) as the points hold it.
    double AxisSpeed(double x) const;
    void CompareClick();
    void PointHovered(std::size_t index, bool entered);
    void PointClicked(std::size_t index);
    void ExportCsvClick();
    void ExportChartClick();

    TMainFormModel& m_form;
    TMapModel m_model;
    QLabel* m_conditions = nullptr;
    QLabel* m_supplyLabel = nullptr;
    TSweepPlan m_plan;  // the form's engine's plan of the last map, kept while the next runs
    // The last map's plans and points of every engine: the form's, then the compared ones.
    std::vector<TSweepPlan> m_plans;
    std::vector<std::vector<TPointResult>> m_maps;
    TEnvelopePlan m_supplyPlan;
    std::vector<TEnvelopeRow> m_supplyRows;
    std::vector<TMapChart> m_charts;
    std::vector<TCompareChart> m_compareCharts;
    std::vector<std::size_t> m_cardPoints;
};
