// Set-up of a calculation: the engine record in calculation units, the display form
// made ready, and the state of the steam in the steam chest.
#include <cmath>
#include <cstring>
#include <string>

#include "base/Errors.h"
#include "base/Units.h"
#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"

TPCalcUnit::TPCalcUnit(TDisplaySlots& slots, IMessageService& messages, ICursor* cursor)
    : m_slots(slots), m_messages(messages), m_cursor(cursor) {}

// The result streams are the only thing the state owns outside itself.
TPCalcUnit::~TPCalcUnit() {
    CloseResultFiles();
}

void TPCalcUnit::ConvertEngine(const INDATA& engine, double Cb) {
    const std::string name = RecordName(engine);
    std::memcpy(Name, name.c_str(), name.size() + 1);
    Loco = engine.Loco;
    Nc = engine.Nc;
    Lap = engine.Lap / kInchesPerMetre;
    lead = engine.lead / kInchesPerMetre;
    Lex = engine.Lex / kInchesPerMetre;
    pw = engine.pw / kInchesPerMetre;
    perim = engine.perim / kInchesPerMetre;
    Cd = engine.Cd;
    xicv = engine.xicv;
    n = engine.n;
    m = engine.m;
    c_s = engine.c_s;
    po = (engine.po + kAtmospherePsi) / kPsiPerMpa;
    suptemp = engine.suptemp;
    Dp = engine.Dp / kInchesPerMetre;
    stroke = engine.stroke / kInchesPerMetre;
    DbEff = std::sqrt(Cb) * (engine.Db / kInchesPerMetre);
    wdia = engine.wdia / kInchesPerMetre;
    pex = (engine.pex + kAtmospherePsi) / kPsiPerMpa;
    if (Loco != 0) {
        Mph = Speed;
    } else {
        Rpm = Speed;
    }
    CheckFpFlags();
}

void TPCalcUnit::PrepareDisplay() {
    Slots().RequestShow();
    Slots().SetText(TSlot::LbEngName, Name);
    Slots().SetText(TSlot::LblSpeed, Loco != 0 ? "mph" : "rpm");
}

void TPCalcUnit::SteamChestState() {
    {
        // A fresh table for every calculation. A pressure outside it abandons the
        // calculation: the figures would be worked out from a steam state of zeros.
        TStmData table(Messages(), SteamTableDir, SteamTableBesideExe);
        if (!table.Covers(po))
            throw SteamTableRangeError(po, table.LowestPressure(), table.HighestPressure());
        table.Lookup(Chest, 1, po);
    }
    Tsat = Chest[7];
    const double p = po;
    const double T = suptemp;
    const double d = T - Tsat;  // superheat, K
    const double hg = Chest[3];
    const double a0 = 0.0263 - 0.001521 * p + 0.009464 * (p * p);
    const double a1 = 2.111 + 0.46 * p - 0.0205 * (p * p);
    const double a2 = (1.112 + 1.589 * p + 0.134 * (p * p)) * 0.001;
    const double a3 = (3.503 + 1.878 * p + 0.757 * (p * p)) * 1e-6;
    Hs = hg + a0 + a1 * d - a2 * (d * d) + a3 * ((d * d) * d);
    const double b0 = 4.521 - 0.2493 * p + 0.02143 * (p * p);
    const double b1 = (1.2175 + 1.38 * p) * 0.001;
    const double b2 = (3.183 + 3.543 * p) * 1e-6;
    vs = (b0 + b1 * d - b2 * (d * d)) * 0.0001 * (T + 273.15) / p;
    hf = Chest[2];
    CheckFpFlags();
}
