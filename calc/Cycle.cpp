// The whole calculation of one operating point: set-up, then passes of the back and the
// front side until the blast-pipe back pressure converges, then results and the card.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"
#include "display/NumberFormat.h"

namespace {

// Blast-pipe back pressure has converged when one pass changes it by no more than this
// fraction of itself.
constexpr double kConvergence = 0.001;
constexpr int kMinPasses = 2;

struct TValveEvents {
    double Adm, Cut, Rel, Com;
};

// The four valve events of the side in BackSide. They are all computed and checked
// before any is stored, so that a fault leaves the plot data untouched.
TValveEvents ValveEventsOfSide(TPCalcUnit& calc) {
    TValveEvents events{};
    events.Adm = calc.PistonAtAdmission();
    events.Cut = calc.PistonAtCutoff();
    events.Rel = calc.PistonAtRelease();
    events.Com = calc.PistonAtCompression();
    CheckFpFlags();
    return events;
}

void ClearTables(TPCalcUnit& calc) {
    for (DegRow* table : {calc.SideTable, calc.BackTable}) {
        for (int i = 0; i < kDegRows; ++i) {
            table[i].Xi = 0;
            table[i].Pr = 0;
            table[i].Adm = 0;
            table[i].Thick = 0;
        }
    }
}

void BackSidePass(TPCalcUnit& calc) {
    calc.BackSide = 1;
    calc.Stage = TCalcStage::StrokeSetUp;
    const TSideResult back = calc.SimulateSide(calc.PrBack, calc.FilmBack);
    CheckFpFlags();
    calc.MepB = back.Mep;
    calc.StmB = back.Stm;
    calc.PrBack = calc.PrEnd;
    calc.FilmBack = calc.FilmEnd;
    std::copy(calc.SideTable, calc.SideTable + kDegRows, calc.BackTable);

    calc.Stage = TCalcStage::ValveEvents;
    const TValveEvents events = ValveEventsOfSide(calc);
    calc.XadmB = events.Adm;
    calc.Slots().Pressure.XadmB = events.Adm;
    calc.Slots().Flow.XadmB = events.Adm;
    calc.XcutB = events.Cut;
    calc.XrelB = events.Rel;
    calc.XcomB = events.Com;
}

void FrontSidePass(TPCalcUnit& calc) {
    calc.BackSide = 0;
    calc.Stage = TCalcStage::StrokeSetUp;
    const TSideResult front = calc.SimulateSide(calc.PrFront, calc.FilmFront);
    CheckFpFlags();
    calc.MepF = front.Mep;
    calc.StmF = front.Stm;
    calc.PrFront = calc.PrEnd;
    calc.FilmFront = calc.FilmEnd;

    calc.Stage = TCalcStage::ValveEvents;
    const TValveEvents events = ValveEventsOfSide(calc);
    calc.XadmF = events.Adm;
    calc.Slots().Pressure.XadmF = events.Adm;
    calc.Slots().Flow.XadmF = events.Adm;
    calc.XcutF = events.Cut;
    calc.XrelF = events.Rel;
    calc.XcomF = events.Com;
}

// Everything one pass writes, so that a pass run only as a check can be taken back and
// leave the calculation exactly as the pass before left it.
struct TPassState {
    DegRow Side[kDegRows];
    DegRow Back[kDegRows];
    double PrFront, PrBack, PrEnd, FilmFront, FilmBack, FilmEnd;
    double MepF, MepB, StmF, StmB, AdmRatio, MepRatio, StmRatio, Effy, Pblast;
    double BackRatio, BackRatioPrev, DelT, CondRate, ExhRatio, Omega, Latent, FlowCoef, CondCoef;
    double XadmF, XadmB, XcutF, XcutB, XrelF, XrelB, XcomF, XcomB;
    double PressureXadmB, PressureXadmF, FlowXadmB, FlowXadmF;
    std::int32_t BackSide, InletSonic, ExhaustSonic, Deg;
    double BackRatioLog[kBackRatioLog];
    int Passes;
    TPassHistory History;
    std::array<std::string, 4> Texts;  // of kPassTexts
};

// The slots a pass writes its texts to.
constexpr std::array<TSlot, 4> kPassTexts = {TSlot::Lbi, TSlot::EdSonic, TSlot::EdCrit, TSlot::EdCret};

std::unique_ptr<TPassState> SavePassState(TPCalcUnit& c) {
    auto s = std::make_unique<TPassState>();
    std::copy(c.SideTable, c.SideTable + kDegRows, s->Side);
    std::copy(c.BackTable, c.BackTable + kDegRows, s->Back);
    s->PrFront = c.PrFront, s->PrBack = c.PrBack, s->PrEnd = c.PrEnd;
    s->FilmFront = c.FilmFront, s->FilmBack = c.FilmBack, s->FilmEnd = c.FilmEnd;
    s->MepF = c.MepF, s->MepB = c.MepB, s->StmF = c.StmF, s->StmB = c.StmB;
    s->AdmRatio = c.AdmRatio, s->MepRatio = c.MepRatio, s->StmRatio = c.StmRatio, s->Effy = c.Effy;
    s->Pblast = c.Pblast, s->BackRatio = c.BackRatio, s->BackRatioPrev = c.BackRatioPrev;
    s->DelT = c.DelT, s->CondRate = c.CondRate, s->ExhRatio = c.ExhRatio, s->Omega = c.Omega;
    s->Latent = c.Latent, s->FlowCoef = c.FlowCoef, s->CondCoef = c.CondCoef;
    s->XadmF = c.XadmF, s->XadmB = c.XadmB, s->XcutF = c.XcutF, s->XcutB = c.XcutB;
    s->XrelF = c.XrelF, s->XrelB = c.XrelB, s->XcomF = c.XcomF, s->XcomB = c.XcomB;
    s->PressureXadmB = c.Slots().Pressure.XadmB, s->PressureXadmF = c.Slots().Pressure.XadmF;
    s->FlowXadmB = c.Slots().Flow.XadmB, s->FlowXadmF = c.Slots().Flow.XadmF;
    s->BackSide = c.BackSide, s->InletSonic = c.InletSonic, s->ExhaustSonic = c.ExhaustSonic, s->Deg = c.Deg;
    std::copy(c.BackRatioLog, c.BackRatioLog + kBackRatioLog, s->BackRatioLog);
    s->Passes = c.Passes;
    s->History = c.History;
    for (std::size_t i = 0; i < kPassTexts.size(); ++i) s->Texts[i] = c.Slots().Text(kPassTexts[i]);
    return s;
}

void RestorePassState(TPCalcUnit& c, const TPassState& s) {
    std::copy(s.Side, s.Side + kDegRows, c.SideTable);
    std::copy(s.Back, s.Back + kDegRows, c.BackTable);
    c.PrFront = s.PrFront, c.PrBack = s.PrBack, c.PrEnd = s.PrEnd;
    c.FilmFront = s.FilmFront, c.FilmBack = s.FilmBack, c.FilmEnd = s.FilmEnd;
    c.MepF = s.MepF, c.MepB = s.MepB, c.StmF = s.StmF, c.StmB = s.StmB;
    c.AdmRatio = s.AdmRatio, c.MepRatio = s.MepRatio, c.StmRatio = s.StmRatio, c.Effy = s.Effy;
    c.Pblast = s.Pblast, c.BackRatio = s.BackRatio, c.BackRatioPrev = s.BackRatioPrev;
    c.DelT = s.DelT, c.CondRate = s.CondRate, c.ExhRatio = s.ExhRatio, c.Omega = s.Omega;
    c.Latent = s.Latent, c.FlowCoef = s.FlowCoef, c.CondCoef = s.CondCoef;
    c.XadmF = s.XadmF, c.XadmB = s.XadmB, c.XcutF = s.XcutF, c.XcutB = s.XcutB;
    c.XrelF = s.XrelF, c.XrelB = s.XrelB, c.XcomF = s.XcomF, c.XcomB = s.XcomB;
    c.Slots().Pressure.XadmB = s.PressureXadmB, c.Slots().Pressure.XadmF = s.PressureXadmF;
    c.Slots().Flow.XadmB = s.FlowXadmB, c.Slots().Flow.XadmF = s.FlowXadmF;
    c.BackSide = s.BackSide, c.InletSonic = s.InletSonic, c.ExhaustSonic = s.ExhaustSonic, c.Deg = s.Deg;
    std::copy(s.BackRatioLog, s.BackRatioLog + kBackRatioLog, c.BackRatioLog);
    c.Passes = s.Passes;
    c.History = s.History;
    for (std::size_t i = 0; i < kPassTexts.size(); ++i) c.Slots().SetText(kPassTexts[i], s.Texts[i]);
}

// One pass of both sides and the blast pipe, numbered k.
void RunPass(TPCalcUnit& calc, int k) {
    if (calc.StopToken.stop_requested())
        throw CalculationCancelled("Calculation cancelled");
    calc.Passes = k;
    calc.BackRatioPrev = calc.BackRatio;
    ClearTables(calc);
    BackSidePass(calc);
    FrontSidePass(calc);

    calc.Stage = TCalcStage::PassResults;
    calc.PerPassResults();
    CheckFpFlags();
    calc.Stage = TCalcStage::BlastPipe;
    calc.Pblast = calc.BlastPipe();
    CheckFpFlags();
    calc.BackRatioLog[k % kBackRatioLog] = calc.BackRatio;
    calc.History.Record({calc.BackRatio, calc.PrFront, calc.PrBack, calc.FilmFront, calc.FilmBack,
                         calc.MepRatio, calc.StmRatio});
    calc.Slots().SetText(TSlot::Lbi, FormatInt(k));
}

// A pass beyond the limit abandons the calculation; the program goes on.
void CheckPassLimit(const TPCalcUnit& calc, int k) {
    if (k > calc.MaxPasses)
        throw IterationLimitError("Iteration limit exceeded ");
}

// Whether the last pass changed neither the back pressure nor anything it carries, nor
// the figures, by more than SettleTolerance of itself.
bool Settled(TPCalcUnit& calc) {
    if (calc.History.Count < 2)
        return false;
    const TPassFigures& last = calc.History.Back(0);
    const TPassFigures& before = calc.History.Back(1);
    for (const auto member :
         {&TPassFigures::BackRatio, &TPassFigures::PrFront, &TPassFigures::PrBack, &TPassFigures::FilmFront,
          &TPassFigures::FilmBack, &TPassFigures::MepRatio, &TPassFigures::StmRatio}) {
        const double scale = std::max(std::fabs(last.*member), std::fabs(before.*member));
        if (std::fabs(last.*member - before.*member) > calc.SettleTolerance * scale)
            return false;
    }
    return true;
}

// Whether the figures of `history` are likely within 1 % of where the passes are heading.
// Working it out leaves the floating-point flags of the calculation as they were.
bool WithinWarnLevel(const TPassHistory& history) {
    const TFpFlagsGuard flags;
    const TConvergenceEstimate estimate = EstimateConvergence(history);
    return estimate.Known && std::max(estimate.WorkPercent, estimate.SteamPercent) <= kConvergenceWarnPercent;
}

bool FiguresSettled(const TPCalcUnit& calc) { return WithinWarnLevel(calc.History); }

// Whether the last pass changed the back pressure by more than the tolerance of itself.
bool BackPressureMoved(TPCalcUnit& calc) {
    calc.Stage = TCalcStage::Convergence;
    const double change = std::fabs((calc.BackRatio - calc.BackRatioPrev) / calc.BackRatio);
    CheckFpFlags();
    return change > kConvergence;
}

}  // namespace

void TPCalcUnit::RunCalculation(const INDATA& engine, double speed, double cutoff, double enteredTcover,
                                double Cb) {
    ClearFpFlags();
    Stage = TCalcStage::Engine;
    Speed = speed;
    Cutoff = cutoff * 0.01;
    CutoffPercent = cutoff;
    Tcover = enteredTcover;
    CheckFpFlags();

    TWaitCursor wait(m_cursor);
    ConvertEngine(engine, Cb);
    CheckFpFlags();
    const bool loco = Loco != 0;
    // Fields the kind of engine does not use are not checked.
    RequireFinite({Lap, lead, Lex, pw, perim, Cd, xicv, n, m, c_s, po, suptemp, Dp, stroke, DbEff,
                   loco ? wdia : pex, loco ? Mph : Rpm, Cutoff, Tcover});
    PrepareDisplay();
    CheckFpFlags();
    Stage = TCalcStage::SteamChest;
    SteamChestState();
    CheckFpFlags();
    RequireFinite({Tsat, Hs, vs, hf});
    Stage = TCalcStage::ValveGear;
    SetUpValveGear();
    CheckFpFlags();

    // Every calculation starts from the same values, whatever the last one converged to.
    PrFront = PrBack = 1.0;
    FilmFront = FilmBack = 0;
    BackRatio = 0.1;
    for (int i = 0; i < 360; ++i) SideTable[i].Cond = 0;

    Passes = 0;
    History = TPassHistory{};
    bool settling = false;  // the back pressure has settled; the figures are still moving
    for (int k = 1;; ++k) {
        RunPass(*this, k);
        if (FixedPasses > 0) {
            if (k >= FixedPasses)
                break;
            continue;
        }
        if (settling) {
            // The passes go on until the figures have settled, or to the pass limit, where
            // they stand with the warning of figures still moving.
            if (FiguresSettled(*this) || k >= MaxPasses)
                break;
            continue;
        }
        CheckPassLimit(*this, k);
        if (SettleTolerance > 0) {
            if (!Settled(*this) || k < kMinPasses)
                continue;
            break;
        }
        if (BackPressureMoved(*this) || k < kMinPasses)
            continue;
        // The back pressure has settled. When the figures have too, the passes end; when
        // they are likely more than 1 % from converged, they go on.
        if (k != kMinPasses) {
            if (FiguresSettled(*this) || k >= MaxPasses)
                break;
            settling = true;
            continue;
        }
        // Pass 2 can land near pass 1 (which starts from an arbitrary back pressure) by
        // chance, with the cylinders still far from their periodic state: a third pass
        // checks it. When it agrees and the figures have settled, it is taken back and
        // pass 2 stands, bit for bit; otherwise it stands as pass 3 and the passes go on.
        const std::unique_ptr<TPassState> settled = SavePassState(*this);
        RunPass(*this, k + 1);
        if (!BackPressureMoved(*this)) {
            const TPassFigures check = History.Back(0);
            TPassHistory checked = settled->History;
            checked.Check = check;
            if (WithinWarnLevel(checked) || k >= MaxPasses) {
                RestorePassState(*this, *settled);
                History.Check = check;
                break;
            }
            // The check pass stands as pass 3: the same pass, run on the same state.
            ++k;
            settling = true;
            if (k >= MaxPasses)
                break;
            continue;
        }
        ++k;
        CheckPassLimit(*this, k);
    }

    Stage = TCalcStage::FinalResults;
    FinalResults();
    CheckFpFlags();
    wait.Restore();
    Stage = TCalcStage::Publish;
    Publish();
    CheckFpFlags();
    Stage = TCalcStage::Card;
    DrawCard();
    CheckFpFlags();
}
