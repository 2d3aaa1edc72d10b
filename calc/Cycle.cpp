// The whole calculation of one operating point: set-up, then passes of the back and the
// front side until the blast-pipe back pressure converges, then results and the card.
#include <algorithm>
#include <cmath>
#include <initializer_list>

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
    for (int k = 1;; ++k) {
        if (StopToken.stop_requested())
            throw CalculationCancelled("Calculation cancelled");
        Passes = k;
        BackRatioPrev = BackRatio;
        ClearTables(*this);
        BackSidePass(*this);
        FrontSidePass(*this);

        Stage = TCalcStage::PassResults;
        PerPassResults();
        CheckFpFlags();
        Stage = TCalcStage::BlastPipe;
        Pblast = BlastPipe();
        CheckFpFlags();
        BackRatioLog[k % kBackRatioLog] = BackRatio;
        m_slots.SetText(TSlot::Lbi, FormatInt(k));

        // A pass beyond the limit abandons the calculation; the program goes on.
        if (k > MaxPasses)
            throw IterationLimitError("Iteration limit exceeded ");

        Stage = TCalcStage::Convergence;
        const double change = std::fabs((BackRatio - BackRatioPrev) / BackRatio);
        CheckFpFlags();
        if (!(change > kConvergence || k < kMinPasses))
            break;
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
