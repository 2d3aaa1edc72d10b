// Performance results of a converged cycle: valve-event piston positions, per-pass and
// final figures, the display texts and the lines of "Results.txt" and "detail.txt".
#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"
#include "display/NumberFormat.h"

namespace {

constexpr double kPi = 3.14159;    // the calculation's own pi
constexpr double kMpaToPsi = 145;  // psi per MPa
constexpr double kAtmosphereMpa = 0.1013;

// Numbers written to the result files always use '.', whatever the user's locale:
// printf runs under the "C" numeric locale for the lifetime of this object.
class TCNumericScope {
  public:
    TCNumericScope() : m_c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))) {
        if (m_c != static_cast<locale_t>(nullptr))
            m_previous = uselocale(m_c);
    }
    ~TCNumericScope() {
        if (m_c == static_cast<locale_t>(nullptr))
            return;
        uselocale(m_previous);
        freelocale(m_c);
    }
    TCNumericScope(const TCNumericScope&) = delete;
    TCNumericScope& operator=(const TCNumericScope&) = delete;

  private:
    locale_t m_c;
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

void WriteHeader(std::FILE* file, const char* text) {
    if (file != nullptr)
        std::fputs(text, file);
}

void WriteEngineLine(std::FILE* file, const std::string& name) {
    if (file != nullptr)
        std::fprintf(file, "Engine: %s\n", name.c_str());
}

std::FILE* OpenForWriting(const std::filesystem::path& path, std::string& error) {
    std::FILE* file = std::fopen(path.string().c_str(), "w");
    if (file == nullptr) {
        const int cause = errno;
        if (!error.empty())
            error += '\n';
        error += "Failed to open '" + path.string() + "': " + std::strerror(cause);
    }
    return file;
}

}  // namespace

// ---- valve events: the piston position at each event's crank angle on the side in BackSide ----

double TPCalcUnit::PistonAtAdmission() {
    double x = 0, dxdtheta = 0;
    PistonMotion(std::asin(Lap / ValveTravel) - Advance, x, dxdtheta);
    return x;
}

double TPCalcUnit::PistonAtCutoff() {
    double x = 0, dxdtheta = 0;
    PistonMotion(kPi - std::asin(Lap / ValveTravel) - Advance, x, dxdtheta);
    return x;
}

double TPCalcUnit::PistonAtRelease() {
    double x = 0, dxdtheta = 0;
    PistonMotion(kPi - std::asin(-Lex / ValveTravel) - Advance, x, dxdtheta);
    return x;
}

double TPCalcUnit::PistonAtCompression() {
    double x = 0, dxdtheta = 0;
    PistonMotion(std::asin(-Lex / ValveTravel) - Advance, x, dxdtheta);
    return x;
}

// ---- figures ----

void TPCalcUnit::PerPassResults() {
    AdmRatio = SideTable[359].Adm / SideTable[180].Adm;
    MepRatio = (MepF + MepB) * 0.5;
    StmRatio = (StmF + StmB) * 0.5;
    Effy = po * MepRatio / StmRatio * 1000 * vs / (Hs - 40) * 100;
}

void TPCalcUnit::FinalResults() {
    Bpress = (Pblast - kAtmosphereMpa) * kMpaToPsi;
    const double cylinders = static_cast<double>(Nc);
    if (Loco != 0) {
        Stcons = 805.09 * Mph * cylinders * Dp * Dp * stroke * StmRatio / vs / wdia * 2.204;
        Teff = 112334.4 * MepRatio * po * stroke * Dp * Dp * cylinders / wdia;
        Ihp = 299.56 * MepRatio * po * stroke * Dp * Dp * cylinders / wdia * Mph;
    } else {
        Stcons = 207.7 * Rpm * Dp * Dp * stroke * StmRatio / vs * cylinders;
        Ihp = 35.088 * po * MepRatio * Dp * Dp * stroke * Rpm * cylinders;
    }
}

void TPCalcUnit::Publish() {
    // Every derived figure first: a fault in one of them shows and writes nothing.
    const double mepPsi = MepRatio * kMpaToPsi * po;
    const bool modified = AdmRatio < 1;
    const double stconsModified = modified ? Stcons / AdmRatio : 0;
    // No tractive effort is computed for a stationary engine: its label stays empty
    // and its column reads 0 rather than a figure left by an earlier locomotive.
    const bool loco = Loco != 0;
    const double tractiveEffort = loco ? Teff : 0;
    CheckFpFlags();

    const char sep = m_slots.DecimalSeparator;
    m_slots.SetText(TSlot::R_Stcons, FormatDisplay(Stcons, sep));
    m_slots.SetText(TSlot::LbStmV, modified ? FormatDisplay(stconsModified, sep) : std::string());
    m_slots.SetText(TSlot::R_Ihp, FormatDisplay(Ihp, sep));
    m_slots.SetText(TSlot::R_Effy, FormatDisplay(Effy, sep));
    m_slots.SetText(TSlot::R_Bpress, FormatDisplay(Bpress, sep));
    m_slots.SetText(TSlot::R_Mep, FormatDisplay(mepPsi, sep));
    m_slots.SetText(TSlot::R_Teff, loco ? FormatDisplay(Teff, sep) : std::string());
    m_slots.SetText(TSlot::R_MepF, FormatDisplay(MepF, sep));
    m_slots.SetText(TSlot::R_MepB, FormatDisplay(MepB, sep));
    m_slots.SetText(TSlot::R_StmF, FormatDisplay(StmF, sep));
    m_slots.SetText(TSlot::R_StmB, FormatDisplay(StmB, sep));
    m_slots.SetText(TSlot::LbHo, FormatDisplay(hf, sep));

    m_slots.Pressure.ExhRatio = ExhRatio;

    const TCNumericScope cNumbers;
    if (ResultsFile != nullptr) {
        std::fprintf(ResultsFile, "%4.1f\t%4.1f\t%5.0f\t%5.0f\t%4.0f\t%4.2f\t%5.0f\t%4.1f\t%4.1f\t%4.0f\n",
                     CutoffPercent, Speed, Stcons, stconsModified, Ihp, Bpress, tractiveEffort, mepPsi, Effy,
                     Tcover);
        // Flushed at once so that the line survives a later crash or kill.
        std::fflush(ResultsFile);
    }
    if (DetailFile != nullptr) {
        for (int i = 0; i < 360; ++i) {
            const DegRow& row = BackTable[i];
            std::fprintf(DetailFile, "%d,%10f,%10f,%10f,%10f,%10f,%10f\n", i, row.Thick, row.DelT, row.Xi,
                         row.Cond, row.Pr, Tcover);
        }
        std::fflush(DetailFile);
    }
}

// ---- result files ----

bool TPCalcUnit::OpenResultFiles(const std::filesystem::path& dir, const std::string& engineName,
                                 std::string& error) {
    error.clear();
    CloseResultFiles();
    ResultsFile = OpenForWriting(dir / "Results.txt", error);
    DetailFile = OpenForWriting(dir / "detail.txt", error);

    const TCNumericScope cNumbers;
    WriteEngineLine(ResultsFile, engineName);
    WriteEngineLine(DetailFile, engineName);
    WriteHeader(ResultsFile, "Cut-off\tSpeed\tSt.cons\tSt,cMod\tIHP\tBackP\tITE\tMEP\tEffy\tCover\n");
    WriteHeader(DetailFile,
                "Angle Thick     DelT            Xi                Cond          v//vo          Tcov.\n");
    WriteHeader(ResultsFile, "  %\t mph\t lb/hr\t lb/hr\t psi\t  lb\t psi\t\t%\tdeg C\n");
    if (ResultsFile != nullptr)
        std::fflush(ResultsFile);
    if (DetailFile != nullptr)
        std::fflush(DetailFile);
    return ResultsFile != nullptr && DetailFile != nullptr;
}

void TPCalcUnit::CloseResultFiles() {
    if (ResultsFile != nullptr)
        std::fclose(ResultsFile);
    if (DetailFile != nullptr)
        std::fclose(DetailFile);
    ResultsFile = nullptr;
    DetailFile = nullptr;
}
