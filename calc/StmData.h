// Saturated water and steam at whole degrees Celsius, read from "BINPSTM.BIN",
// interpolated by pressure or by fractional row index (the temperature in deg C).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/Dialogs.h"

inline constexpr int kSteamRows = 375;
inline constexpr int kSteamCols = 7;

// The 7 interpolated columns followed by the fractional row index t (deg C).
// Columns: 0 vf, 1 vg (m3/kg), 2 hf, 3 hg (kJ/kg), 4 sf, 5 sg (kJ/(kg K)), 6 p (MPa abs).
using SteamProps = std::array<double, 8>;

class TStmData {
  public:
    // Reads the table at once. The file is looked for in `dir` by the name
    // "BINPSTM.BIN" (or a case variant of it there), then, unless besideExe is false,
    // beside the executable and in ../share/steamcard from it. Throws SteamFileError
    // when it cannot be opened (its details: "Looked for BINPSTM.BIN in: ", the folders,
    // made absolute, separated by ", ") or closed, and when it is damaged: not exactly 375 rows
    // of 7 doubles, a value that is not a finite number of its physical sign, or a
    // pressure that does not rise from row to row.
    explicit TStmData(IMessageService& messages, const std::filesystem::path& dir = ".",
                      bool besideExe = true);
    virtual ~TStmData() = default;

    void ReadTable();
    // byPressure non-zero: x is a pressure in MPa abs; zero: x is a row index.
    // Returns 0, or 1 with an all-zero result when x lies outside the table.
    int Lookup(SteamProps& result, std::int32_t byPressure, double x);
    // Whether a lookup of this pressure (MPa abs) lies inside the table, decided as Lookup
    // decides it; shows nothing. A NaN is an ArithmeticFault, as in Lookup.
    bool Covers(double pressure) const;
    // The pressures of the table's first and last rows, MPa abs: a lookup covers the first
    // and stops short of the last.
    double LowestPressure() const;
    double HighestPressure() const;

    double Table[kSteamRows][kSteamCols] = {};
    double Row[kSteamCols] = {};

    // Where ReadTable finds the file; empty when it is in none of its places.
    static std::filesystem::path FindFile(const std::filesystem::path& dir, bool besideExe = true);
    // The folders FindFile looks in, in its order.
    static std::vector<std::filesystem::path> SearchFolders(const std::filesystem::path& dir,
                                                            bool besideExe = true);

  private:
    // The fractional row index of a pressure above zero, MPa abs; -1 below the first row.
    double pressureIndex(double x) const;
    // Shows "Out of range of Steam Tables", zeroes the result and returns 1.
    int outOfRange(SteamProps& result);

    IMessageService& m_messages;
    std::filesystem::path m_dir;
    bool m_besideExe;
};
