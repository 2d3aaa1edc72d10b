// The calculation object: the whole state of one performance calculation, from the
// converted engine through the valve gear, the per-degree tables and the results to
// the two open result files. Every operation of the calculation works on it; it
// writes only to the display slots it is given, so several can run side by side.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>

#include "base/Dialogs.h"
#include "calc/AngleCache.h"
#include "calc/Convergence.h"
#include "calc/LinkMotion.h"
#include "calc/StmData.h"
#include "display/DisplaySlots.h"
#include "display/PlotFrame.h"
#include "library/GearRecord.h"
#include "library/Record.h"

// One crank degree of one side.
struct DegRow {
    double Xi;     // piston position, fraction of the stroke from this side's dead centre
    double Pr;     // cylinder pressure / po
    double Adm;    // steam admitted since 0 deg, per swept volume at chest conditions
    double Thick;  // water film thickness, m
    double Cond;   // cleared at the start of a calculation, never set otherwise
    double DelT;   // saturation minus cover temperature at the start of the step, K
};

inline constexpr int kDegRows = 361;  // 0..360 degrees

// The steps of a calculation, recorded as it goes, so that an abandoned one can say where
// it stopped (calc/FaultDetails.h).
enum class TCalcStage {
    None,
    Engine,
    SteamChest,
    ValveGear,
    StrokeSetUp,
    StrokeDegrees,
    ValveEvents,
    PassResults,
    BlastPipe,
    Convergence,
    FinalResults,
    Publish,
    Card
};

// Passes whose back-pressure ratios are kept, for the story of a calculation that did not converge.
inline constexpr int kBackRatioLog = 4;

// The four events of the slide valve on either side, in the order of a stroke.
enum class TValveEvent { Admission, Cutoff, Release, Compression };

// What one revolution of one side returns besides PrEnd and FilmEnd.
struct TSideResult {
    double Mep;  // y2 at 360 deg: mean effective pressure / po
    double Stm;  // y3 - 1 at 360 deg: relative steam consumption
};

// Constants of a port's flow formula for the indices they were worked out for (see
// Flow.cpp): the critical pressure ratio, the bracket's exponents, the flux coefficient,
// the exponent of the cylinder's speed of sound and the flow when choked.
struct TPortFlowConstants {
    bool Ready = false;
    bool Clean = false;  // working them out raised no fault flag
    std::uint64_t KeyN = 0, KeyM = 0;
    double Rc = 0, TwoOverK = 0, KPlusOneOverK = 0, Coef = 0, SoundExponent = 0, ChokedRoot = 0;
};

class TPCalcUnit {
  public:
    // The state is all zero; the calculation writes to `slots` and shows its
    // messages through `messages`; `cursor` (may be null) shows the wait cursor.
    TPCalcUnit(TDisplaySlots& slots, IMessageService& messages, ICursor* cursor = nullptr);
    virtual ~TPCalcUnit();
    TPCalcUnit(const TPCalcUnit&) = delete;
    TPCalcUnit& operator=(const TPCalcUnit&) = delete;

    // The geometry caches of both sides, handed from one calculation object to the next
    // so that a run of calculations reuses their storage instead of allocating and
    // clearing it for each. What they hold is used again only for the same valve gear
    // after a revolution that ended without a fault, as within one object.
    TAngleCaches TakeAngleCaches() { return std::move(m_angleCache); }
    void AdoptAngleCaches(TAngleCaches&& caches) { m_angleCache = std::move(caches); }

    // ---- set-up (calc/Setup.cpp) ----
    void ConvertEngine(const INDATA& engine, double Cb);
    void PrepareDisplay();
    void SteamChestState();

    // ---- valve gear and piston kinematics (calc/ValveGear.cpp; AngleGeometry in calc/Stroke.cpp) ----
    void PistonMotion(double theta, double& x, double& dxdtheta) const;
    double FrontPistonOffset(double a, double theta) const;
    double CutoffAngle(double a) const;
    // The harmonic law's advance and travel from the cut-off; with a link motion in Gear,
    // the reverser setting of the front cut-off, each side's events, and in ValveTravel and
    // Advance the first harmonic of the gear's motion (InputProblemError when the gear cannot
    // give the cut-off or be assembled there).
    void SetUpValveGear();
    // Openings of the side in BackSide at crank angle theta from its dead centre, in steam laps.
    void PortOpenings(double theta, double& inlet, double& exhaust) const;
    // Sets up the link motion of Gear for `engine` at `cutoffPercent` as the calculation will,
    // so that a calculation of the same figures that follows takes it as it is; throws
    // InputProblemError when the gear cannot give the cut-off or be worked there.
    void PrepareLinkMotion(const INDATA& engine, double cutoffPercent);
    // The link motion the valve follows, or null for the harmonic law, and its setting.
    const TLinkMotion* LinkMotion() const { return m_link.get(); }
    double ReverserSetting() const { return m_reverser; }
    TAngleGeometry AngleGeometry(double theta) const;

    // ---- port and blast-pipe flow (calc/Flow.cpp) ----
    double InletFlow(double y);
    double ExhaustFlow(double y);
    double BlastPipe();

    // ---- stroke model (calc/Stroke.cpp) ----
    // Set-up of a stroke run: ExhRatio, Omega, Latent, FlowCoef and CondCoef; a fault
    // leaves them as they were.
    void SetUpSideRun();
    TSideResult SimulateSide(double PrStart, double FilmStart);
    // y and dydx are indexed from 1 to 4 (element 0 unused).
    void Derivatives(double theta, const double* y, double* dydx);
    // The same with the geometry of the angle already worked out.
    void Derivatives(const TAngleGeometry& geometry, const double* y, double* dydx);

    // ---- cycle (calc/Cycle.cpp), results and files (calc/Results.cpp) ----
    // The whole calculation of one operating point. Cover temperature and blast
    // discharge coefficient are the values the engine definition form holds.
    // Throws ArithmeticFault, CalculationAbandoned or CalculationCancelled; the cursor is
    // restored on every path.
    void RunCalculation(const INDATA& engine, double speed, double cutoff, double enteredTcover, double Cb);
    // Crank angle of a valve event from the dead centre of either side, rad; admission
    // and compression come before the dead centre, so they are negative.
    double ValveEventAngle(TValveEvent event) const;
    double PistonAtAdmission();
    double PistonAtCutoff();
    double PistonAtRelease();
    double PistonAtCompression();
    void PerPassResults();
    void FinalResults();
    void Publish();

    // Result files: opened afresh at each selection of an engine, with header lines
    // naming `engineName` (the record just selected). Both are opened before either is
    // emptied: when one cannot be opened, neither is touched and nothing is written to
    // either until the next selection. Returns false and fills `error` with the file and
    // the reason when one cannot be opened or its header lines cannot be written.
    bool OpenResultFiles(const std::filesystem::path& dir, const std::string& engineName, std::string& error);
    // Closes both; returns which file could not be closed and why, or an empty text.
    std::string CloseResultFiles();

    // ---- indicator card (calc/Card.cpp) ----
    void SetPlotFrame();
    std::int32_t XPixel(double x) const;
    std::int32_t YPixel(double y) const;
    void DrawCard();

    // ---- state, in the order of the calculation record ----
    std::int32_t Loco = 0;
    std::int32_t Nc = 0;
    double Lap = 0, lead = 0, Lex = 0, pw = 0, perim = 0;  // m
    double Cd = 0, xicv = 0, n = 0, m = 0, c_s = 0;
    double po = 0;                                   // MPa abs
    double suptemp = 0;                              // deg C
    double Dp = 0, stroke = 0, DbEff = 0, wdia = 0;  // m
    double pex = 0;                                  // MPa abs
    std::int32_t BackSide = 0;
    std::int32_t InletSonic = 0;
    std::int32_t ExhaustSonic = 0;
    std::int32_t Deg = 0;
    double ThetaCut = 0;     // rad
    double ValveTravel = 0;  // m
    double Advance = 0;      // rad
    double BackRatio = 0;
    double FlowCoef = 0;
    double CondCoef = 0;
    double Bpress = 0;  // psig
    double Mph = 0;
    double Rpm = 0;
    double Hs = 0;    // kJ/kg
    double Tsat = 0;  // deg C
    double vs = 0;    // m3/kg
    double PrFront = 0, PrBack = 0, PrEnd = 0;
    double MepF = 0, MepB = 0, StmF = 0, StmB = 0;
    double hf = 0;  // kJ/kg
    double BackRatioPrev = 0;
    double FilmFront = 0, FilmBack = 0, FilmEnd = 0;  // m
    double DelT = 0;                                  // K
    double Omega = 0;                                 // rad/s
    double CondRate = 0;
    double Latent = 0;  // J/kg
    double MepRatio = 0, StmRatio = 0;
    double Effy = 0;    // %
    double Teff = 0;    // lb
    double Ihp = 0;     // hp
    double Stcons = 0;  // lb/hr
    double Pblast = 0;  // MPa abs
    double Cutoff = 0;  // fraction of the stroke
    double Speed = 0;   // mph or rev/min, as entered
    PlotFrame CardFrame{};
    double XadmF = 0, XadmB = 0, XcutF = 0, XcutB = 0;
    double XrelF = 0, XrelB = 0, XcomF = 0, XcomB = 0;
    char Name[32] = {};
    DegRow SideTable[kDegRows] = {};
    DegRow BackTable[kDegRows] = {};
    double ExhRatio = 0;
    double AdmRatio = 0;
    double Tcover = 0;  // deg C
    SteamProps Chest{};
    std::FILE* ResultsFile = nullptr;
    std::FILE* DetailFile = nullptr;

    // ---- bookkeeping outside the calculation record ----
    // The engine's valve gear, set by the caller before a calculation: the harmonic law
    // unless a link motion is described (CalculatePoint checks it with the inputs).
    TGearRecord Gear;
    int Passes = 0;        // passes of the last calculation
    int MaxPasses = 100;   // a pass beyond this abandons the calculation; figures still settling stop here
    TPassHistory History;  // the last passes, for the estimate of convergence
    // 0: the passes end when the back pressure settles. Above 0 (reference calculations of
    // tests and studies): they end only when the back pressure, every quantity carried
    // from pass to pass and both figures change by no more than this fraction of themselves.
    double SettleTolerance = 0;
    // Above 0 (reference calculations of tests): exactly this many passes run, whatever the
    // back pressure and the figures do, and their figures stand.
    int FixedPasses = 0;
    TCalcStage Stage = TCalcStage::None;        // the step running, or the one abandoned
    double BackRatioLog[kBackRatioLog] = {};    // BackRatio after pass k, at [k % kBackRatioLog]
    double CutoffPercent = 0;                   // cut-off as entered, percent ("Results.txt" column 1)
    std::uint64_t DerivativeCalls = 0;          // evaluations of Derivatives, for benchmarks
    std::filesystem::path SteamTableDir = ".";  // where "BINPSTM.BIN" is looked for first
    bool SteamTableBesideExe = true;            // then beside the executable, unless false
    // A result file whose write or flush failed is closed and receives nothing until the
    // next selection; each calculation that publishes its results then tells which file
    // and why, in a box and here (empty when both files took their lines or were not open).
    std::string ResultFileProblem;
    // A stop request ends the calculation before its next pass with CalculationCancelled;
    // it is only read, so it never changes a figure.
    std::stop_token StopToken;

    TDisplaySlots& Slots() { return m_slots; }
    IMessageService& Messages() { return m_messages; }

  private:
    // Writes one calculation's lines to both result files and tells of any that failed.
    void WriteResultLines(double stconsModified, double tractiveEffort, double mepPsi);

    // The paths of the open result files and why a failed one stopped receiving lines.
    std::filesystem::path m_resultsPath, m_detailPath;
    std::string m_resultsFailure, m_detailFailure;

    const TPortFlowConstants& InletConstants();
    const TPortFlowConstants& ExhaustConstants();
    void WorkOutInletConstants();
    void WorkOutExhaustConstants();

    TDisplaySlots& m_slots;
    IMessageService& m_messages;
    ICursor* m_cursor;
    TPortFlowConstants m_inletConstants;
    TPortFlowConstants m_exhaustConstants;
    TAngleCaches m_angleCache;  // front and back side

    // The link motion of Gear (calc/GearSetup.cpp), its setting for the cut-off, each side's
    // event angles and the steam lap in inches that its displacements are divided by.
    // What the link motion's set-up is worked out from, in inches and as fractions.
    struct TLinkInputs {
        double StrokeIn, ConRodRatio, LapIn, LexIn, Cutoff;
        bool operator==(const TLinkInputs&) const = default;
    };
    void PrepareLinkMotion(const TLinkInputs& inputs);
    void SetUpLinkMotion();
    // Shows the back side's cut-off, the piston's place at `theta` from the back dead centre.
    void ShowBackCutoff(double theta);
    std::unique_ptr<TLinkMotion> m_link;
    double m_reverser = 0;
    TGearSideEvents m_gearEvents[2] = {};
    double m_lapIn = 0;
    std::uint64_t m_gearPrint = 0;
    TLinkInputs m_linkInputs{};
    double m_halfTravelIn = 0, m_advance = 0;  // the first harmonic of the gear's motion
};
