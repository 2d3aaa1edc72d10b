// Saturated-steam table: finding and reading "BINPSTM.BIN", and the lookups by
// pressure and by fractional row index.
#include "calc/StmData.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "base/Errors.h"
#include "calc/FpFault.h"
#include "library/ProgramFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSteamFileName = "BINPSTM.BIN";
constexpr int kLastRow = kSteamRows - 1;
constexpr int kPressureCol = 6;
// A pressure of zero or below is taken as this (MPa abs), just above the pressure at 0 deg C.
constexpr double kLowestPressure = 0.0007;

bool sameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    auto lower = [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The file in one folder: the exact name first, else a name that differs only in
// ASCII case (the smallest such name, so the choice does not depend on the
// order the folder lists its entries in).
fs::path findInFolder(const fs::path& dir) {
    const fs::path exact = dir / kSteamFileName;
    if (isRegularFile(exact))
        return exact;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec)
        return {};
    std::vector<fs::path> variants;
    for (const fs::directory_entry& entry : it) {
        if (sameIgnoringAsciiCase(entry.path().filename().string(), kSteamFileName) &&
            isRegularFile(entry.path())) {
            variants.push_back(entry.path());
        }
    }
    if (variants.empty())
        return {};
    return *std::min_element(variants.begin(), variants.end());
}

double fromLittleEndian(const unsigned char* bytes) {
    std::uint64_t bits = 0;
    for (int b = 0; b < 8; ++b) bits |= static_cast<std::uint64_t>(bytes[b]) << (8 * b);
    return std::bit_cast<double>(bits);
}

constexpr std::size_t kTableBytes = std::size_t{kSteamRows} * kSteamCols * 8;

// The columns' names and units, for the messages on a damaged file.
constexpr const char* kColumnNames[kSteamCols] = {
    "vf, m3/kg", "vg, m3/kg", "hf, kJ/kg", "hg, kJ/kg", "sf, kJ/(kg K)", "sg, kJ/(kg K)", "pressure, MPa"};

std::string damaged(const fs::path& file, const std::string& defect) {
    return file.string() + " is damaged: " + defect;
}

std::string cell(int r, int c) {
    return "row " + std::to_string(r) + " (" + std::to_string(r) + " deg C), column " + std::to_string(c) +
           " (" + kColumnNames[c] + ")";
}

// What is wrong with a table, or an empty text. Every value is a finite number of its
// physical sign: volumes, the vapour's enthalpy and entropy and the pressure are positive;
// the liquid's enthalpy and entropy are measured from the triple point (0.01 deg C), so
// they are positive from row 1 on and may be slightly negative at 0 deg C. The pressure,
// the search key of the lookup, rises strictly from row to row.
std::string tableDefect(const double (&table)[kSteamRows][kSteamCols]) {
    for (int r = 0; r < kSteamRows; ++r) {
        for (int c = 0; c < kSteamCols; ++c) {
            const double value = table[r][c];
            if (!std::isfinite(value))
                return cell(r, c) + " is not a finite number";
            const bool fromTriplePoint = c == 2 || c == 4;
            if (!(value > 0) && !(fromTriplePoint && r == 0))
                return cell(r, c) + " is not positive";
        }
        if (r > 0 && !(table[r][kPressureCol] > table[r - 1][kPressureCol]))
            return "the pressure of row " + std::to_string(r) + " is not above that of row " +
                   std::to_string(r - 1);
    }
    return std::string();
}

}  // namespace

TStmData::TStmData(IMessageService& messages, const fs::path& dir, bool besideExe)
    : m_messages(messages), m_dir(dir), m_besideExe(besideExe) {
    ReadTable();
}

std::vector<fs::path> TStmData::SearchFolders(const fs::path& dir, bool besideExe) {
    std::vector<fs::path> folders{dir};
    if (besideExe) {
        const std::vector<fs::path> shipped = ProgramDataFolders();
        folders.insert(folders.end(), shipped.begin(), shipped.end());
    }
    return folders;
}

fs::path TStmData::FindFile(const fs::path& dir, bool besideExe) {
    for (const fs::path& folder : SearchFolders(dir, besideExe)) {
        const fs::path found = findInFolder(folder);
        if (!found.empty())
            return found;
    }
    return {};
}

void TStmData::ReadTable() {
    const fs::path file = FindFile(m_dir, m_besideExe);
    std::FILE* stream = file.empty() ? nullptr : std::fopen(file.c_str(), "rb");
    if (stream == nullptr) {
        std::string folders;
        // Absolute, so that "." says which folder it was.
        for (const fs::path& folder : SearchFolders(m_dir, m_besideExe)) {
            std::error_code ec;
            const fs::path absolute = fs::absolute(folder, ec);
            folders += (folders.empty() ? "" : ", ") + (ec ? folder : absolute).string();
        }
        throw SteamFileError("Failed to open steam file, 'binpstm.bin'",
                             "Looked for " + std::string(kSteamFileName) + " in: " + folders);
    }

    // One byte more than the table is asked for, so that a file too long shows as well.
    std::vector<unsigned char> bytes(kTableBytes + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), stream);
    if (std::fclose(stream) != 0)
        throw SteamFileError("Failed to close BINARY file");
    if (got != kTableBytes) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(file, ec);
        throw SteamFileError(damaged(
            file, std::to_string(ec ? got : size) + " bytes, " + std::to_string(kTableBytes) + " expected"));
    }

    for (int r = 0; r < kSteamRows; ++r)
        for (int c = 0; c < kSteamCols; ++c) Table[r][c] = fromLittleEndian(&bytes[(r * kSteamCols + c) * 8]);
    const std::string defect = tableDefect(Table);
    if (!defect.empty()) {
        std::fill(&Table[0][0], &Table[0][0] + kSteamRows * kSteamCols, 0.0);
        throw SteamFileError(damaged(file, defect));
    }
}

double TStmData::pressureIndex(double x) const {
    int i = 0;
    while (i < kLastRow && Table[i][kPressureCol] < x) ++i;
    if (i == 0)
        return x == Table[0][kPressureCol] ? 0 : -1;  // -1: between zero and the pressure at 0 deg C
    const double step = Table[i][kPressureCol] - Table[i - 1][kPressureCol];
    const double t = (x - Table[i - 1][kPressureCol]) / step + (i - 1);
    // Rows a short file left zero give a zero pressure step: that division is a fault of
    // its own, raised before any out-of-range message.
    if (std::isinf(t) && std::isfinite(x))
        throw ArithmeticFault(step == 0 ? "Floating point division by zero" : "Floating point overflow");
    if (std::isnan(t))
        throw ArithmeticFault("Invalid floating point operation");
    return t;
}

bool TStmData::Covers(double pressure) const {
    if (std::isnan(pressure))
        throw ArithmeticFault("Invalid floating point operation");
    const double t = pressureIndex(pressure <= 0 ? kLowestPressure : pressure);
    return t >= 0 && t < kLastRow;
}

double TStmData::LowestPressure() const {
    return Table[0][kPressureCol];
}

double TStmData::HighestPressure() const {
    return Table[kLastRow][kPressureCol];
}

int TStmData::Lookup(SteamProps& result, std::int32_t byPressure, double x) {
    // A NaN is the trace of an invalid operation upstream; truncating it to a row
    // number would be undefined.
    if (std::isnan(x))
        throw ArithmeticFault("Invalid floating point operation");

    double t = x;
    if (byPressure != 0) {
        if (x < 0) {
            TFpFlagsGuard keepFlags;
            m_messages.Show("Pressure cannot be negative", "Message", TButtons::Ok);
        }
        if (x <= 0)
            x = kLowestPressure;
        t = pressureIndex(x);
    }

    if (t >= kLastRow || t < 0)
        return outOfRange(result);
    const int k = static_cast<int>(t);
    const double f = t - k;
    for (int c = 0; c < kSteamCols; ++c) Row[c] = Table[k][c] + f * (Table[k + 1][c] - Table[k][c]);
    std::copy(Row, Row + kSteamCols, result.begin());
    result[kSteamCols] = t;
    return 0;
}

int TStmData::outOfRange(SteamProps& result) {
    {
        TFpFlagsGuard keepFlags;
        m_messages.Show("Out of range of Steam Tables", "Try Again?", TButtons::Ok);
    }
    result.fill(0.0);
    return 1;
}
