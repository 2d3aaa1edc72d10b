// Performance results of a converged cycle: valve-event piston positions, per-pass and
// final figures, the display texts and the lines of "Results.txt" and "detail.txt".
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "base/Units.h"
#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"
#include "display/NumberFormat.h"

namespace {

constexpr double kPi = 3.14159;  // the calculation's own pi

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

// Runs the writes of one result file and flushes them. At the first failure the file is
// closed and the system's reason kept, so that nothing more reaches it (no cut lines
// after a full disk) until the next selection opens it again.
template <class Writes>
void WriteChecked(std::FILE*& file, std::string& failure, Writes writes) {
    if (file == nullptr)
        return;
    errno = 0;
    if (writes(file) && std::fflush(file) == 0)
        return;
    const int cause = errno != 0 ? errno : EIO;
    std::fclose(file);
    file = nullptr;
    failure = std::strerror(cause);
}

// A result file opened for writing but not yet emptied; `created` when the open made it.
struct TUntruncated {
    int fd = -1;
    bool created = false;
    int error = 0;
};

TUntruncated OpenUntruncated(const std::filesystem::path& path) {
    TUntruncated opened;
    opened.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    opened.created = opened.fd >= 0;
    if (opened.fd < 0 && errno == EEXIST)
        opened.fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (opened.fd < 0)
        opened.error = errno;
    return opened;
}

// Gives up a file opened by OpenUntruncated without changing it: one it created goes again.
void Abandon(const TUntruncated& opened, const std::filesystem::path& path) {
    if (opened.fd < 0)
        return;
    ::close(opened.fd);
    if (opened.created)
        ::unlink(path.c_str());
}

// Empties an opened file and makes it a stream; null with the reason in `failure`.
std::FILE* StartAfresh(const TUntruncated& opened, std::string& failure) {
    std::FILE* file = ::ftruncate(opened.fd, 0) == 0 ? ::fdopen(opened.fd, "w") : nullptr;
    if (file == nullptr) {
        failure = std::strerror(errno);
        ::close(opened.fd);
    }
    return file;
}

std::string FailedToOpen(const std::filesystem::path& path, int cause) {
    return "Failed to open '" + path.string() + "': " + std::strerror(cause) +
           ". Neither result file was started afresh; nothing is written to them until the next selection.";
}

// One line per result file that stopped receiving lines.
std::string FailureText(const std::filesystem::path& path, const std::string& failure) {
    if (failure.empty())
        return std::string();
    return "Failed to write '" + path.string() + "': " + failure +
           ". It receives nothing more until the next selection of an engine.";
}

std::string JoinLines(const std::string& a, const std::string& b) {
    return a.empty() ? b : b.empty() ? a : a + '\n' + b;
}

}  // namespace

// ---- valve events: the piston position at each event's crank angle on the side in BackSide ----

double TPCalcUnit::ValveEventAngle(TValveEvent event) const {
    if (m_link)
        return m_gearEvents[BackSide == 0 ? 0 : 1][static_cast<std::size_t>(event)];
    switch (event) {
        case TValveEvent::Admission:
            return std::asin(Lap / ValveTravel) - Advance;
        case TValveEvent::Cutoff:
            return kPi - std::asin(Lap / ValveTravel) - Advance;
        case TValveEvent::Release:
            return kPi - std::asin(-Lex / ValveTravel) - Advance;
        case TValveEvent::Compression:
            break;
    }
    // Compression: the exhaust edge closes before the next dead centre.
    return std::asin(-Lex / ValveTravel) - Advance;
}

double TPCalcUnit::PistonAtAdmission() {
    double x = 0, dxdtheta = 0;
    PistonMotion(ValveEventAngle(TValveEvent::Admission), x, dxdtheta);
    return x;
}

double TPCalcUnit::PistonAtCutoff() {
    double x = 0, dxdtheta = 0;
    PistonMotion(ValveEventAngle(TValveEvent::Cutoff), x, dxdtheta);
    return x;
}

double TPCalcUnit::PistonAtRelease() {
    double x = 0, dxdtheta = 0;
    PistonMotion(ValveEventAngle(TValveEvent::Release), x, dxdtheta);
    return x;
}

double TPCalcUnit::PistonAtCompression() {
    double x = 0, dxdtheta = 0;
    PistonMotion(ValveEventAngle(TValveEvent::Compression), x, dxdtheta);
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
    Bpress = (Pblast - kAtmosphereMpa) * kPsiPerMpa;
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
    const double mepPsi = MepRatio * kPsiPerMpa * po;
    const bool modified = AdmRatio < 1;
    const double stconsModified = modified ? Stcons / AdmRatio : 0;
    // No tractive effort is computed for a stationary engine: its label stays empty
    // and its column reads 0 rather than a figure left by an earlier locomotive.
    const bool loco = Loco != 0;
    const double tractiveEffort = loco ? Teff : 0;
    CheckFpFlags();

    // The figures with units are kept with their texts, for the window to show in others.
    const char sep = m_slots.DecimalSeparator;
    m_slots.SetFigure(TSlot::R_Stcons, Stcons);
    if (modified)
        m_slots.SetFigure(TSlot::LbStmV, stconsModified);
    else
        m_slots.SetText(TSlot::LbStmV, std::string());
    m_slots.SetFigure(TSlot::R_Ihp, Ihp);
    m_slots.SetText(TSlot::R_Effy, FormatDisplay(Effy, sep));
    m_slots.SetFigure(TSlot::R_Bpress, Bpress);
    m_slots.SetFigure(TSlot::R_Mep, mepPsi);
    if (loco)
        m_slots.SetFigure(TSlot::R_Teff, Teff);
    else
        m_slots.SetText(TSlot::R_Teff, std::string());
    m_slots.SetText(TSlot::R_MepF, FormatDisplay(MepF, sep));
    m_slots.SetText(TSlot::R_MepB, FormatDisplay(MepB, sep));
    m_slots.SetText(TSlot::R_StmF, FormatDisplay(StmF, sep));
    m_slots.SetText(TSlot::R_StmB, FormatDisplay(StmB, sep));
    m_slots.SetText(TSlot::LbHo, FormatDisplay(hf, sep));

    m_slots.Pressure.ExhRatio = ExhRatio;
    m_slots.Pressure.ChestMpa = po;

    WriteResultLines(stconsModified, tractiveEffort, mepPsi);
}

void TPCalcUnit::WriteResultLines(double stconsModified, double tractiveEffort, double mepPsi) {
    const TCNumericScope cNumbers;
    // Flushed at once so that the lines survive a later crash or kill, and so that a full
    // disk shows now rather than at the next selection.
    WriteChecked(ResultsFile, m_resultsFailure, [&](std::FILE* file) {
        return std::fprintf(file, "%4.1f\t%4.1f\t%5.0f\t%5.0f\t%4.0f\t%4.2f\t%5.0f\t%4.1f\t%4.1f\t%4.0f\n",
                            CutoffPercent, Speed, Stcons, stconsModified, Ihp, Bpress, tractiveEffort, mepPsi,
                            Effy, Tcover) >= 0;
    });
    WriteChecked(DetailFile, m_detailFailure, [&](std::FILE* file) {
        for (int i = 0; i < 360; ++i) {
            const DegRow& row = BackTable[i];
            if (std::fprintf(file, "%d,%10f,%10f,%10f,%10f,%10f,%10f\n", i, row.Thick, row.DelT, row.Xi,
                             row.Cond, row.Pr, Tcover) < 0)
                return false;
        }
        return true;
    });
    // Told once per calculation, for as long as a file stays closed after its failure.
    ResultFileProblem =
        JoinLines(FailureText(m_resultsPath, m_resultsFailure), FailureText(m_detailPath, m_detailFailure));
    if (!ResultFileProblem.empty()) {
        TFpFlagsGuard keepFlags;
        m_messages.Show(ResultFileProblem, "Message", TButtons::Ok);
    }
}

// ---- result files ----

bool TPCalcUnit::OpenResultFiles(const std::filesystem::path& dir, const std::string& engineName,
                                 std::string& error) {
    error = CloseResultFiles();
    m_resultsFailure.clear();
    m_detailFailure.clear();
    m_resultsPath = dir / "Results.txt";
    m_detailPath = dir / "detail.txt";

    // Both are opened before either is emptied, so that one that cannot be opened (a
    // folder of that name, no permission) leaves the other with its lines.
    const TUntruncated results = OpenUntruncated(m_resultsPath);
    const TUntruncated detail = results.fd >= 0 ? OpenUntruncated(m_detailPath) : TUntruncated{};
    if (results.fd < 0 || detail.fd < 0) {
        Abandon(results, m_resultsPath);
        Abandon(detail, m_detailPath);
        error = JoinLines(error, results.fd < 0 ? FailedToOpen(m_resultsPath, results.error)
                                                : FailedToOpen(m_detailPath, detail.error));
        return false;
    }
    ResultsFile = StartAfresh(results, m_resultsFailure);
    DetailFile = StartAfresh(detail, m_detailFailure);

    const TCNumericScope cNumbers;
    const auto engineLine = [&engineName](std::FILE* file) {
        return std::fprintf(file, "Engine: %s\n", engineName.c_str()) >= 0;
    };
    WriteChecked(ResultsFile, m_resultsFailure, [&](std::FILE* file) {
        return engineLine(file) &&
               std::fputs("Cut-off\tSpeed\tSt.cons\tSt,cMod\tIHP\tBackP\tITE\tMEP\tEffy\tCover\n", file) >=
                   0 &&
               std::fputs("  %\t mph\t lb/hr\t lb/hr\t psi\t  lb\t psi\t\t%\tdeg C\n", file) >= 0;
    });
    WriteChecked(DetailFile, m_detailFailure, [&](std::FILE* file) {
        return engineLine(file) &&
               std::fputs(
                   "Angle Thick     DelT            Xi                Cond          v//vo          Tcov.\n",
                   file) >= 0;
    });
    error = JoinLines(error, JoinLines(FailureText(m_resultsPath, m_resultsFailure),
                                       FailureText(m_detailPath, m_detailFailure)));
    return error.empty();
}

std::string TPCalcUnit::CloseResultFiles() {
    std::string problem;
    const auto close = [&problem](std::FILE*& file, const std::filesystem::path& path) {
        if (file != nullptr && std::fclose(file) != 0)
            problem =
                JoinLines(problem, "Failed to close '" + path.string() + "': " + std::strerror(errno) + ".");
        file = nullptr;
    };
    close(ResultsFile, m_resultsPath);
    close(DetailFile, m_detailPath);
    return problem;
}
