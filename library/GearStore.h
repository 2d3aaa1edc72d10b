// The valve gears of a library: "eng_gear.json" beside "eng_cyl.dat", one member per engine
// whose gear is described, keyed by the engine's name, each gear as its published keys in
// inches and degrees. An engine without a member has the harmonic law; "eng_cyl.dat" and
// its 200-byte records know nothing of the file. The file is rewritten whole through a
// temporary file in its folder and a rename, as the engine file is, so that a failure
// leaves it as it was.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/Units.h"
#include "library/GearRecord.h"

inline constexpr const char* kGearFileName = "eng_gear.json";

// "eng_gear.json" in the folder of the engine file `engineFile`.
std::filesystem::path GearFileBeside(const std::filesystem::path& engineFile);

// A gear as a JSON object of its published keys: "gear_kind" by name, then every field its
// kind reads, lengths in `units` with the digits that read back to the stored value.
nlohmann::ordered_json GearJson(const TGearRecord& gear, TUnitSystem units = TUnitSystem::Imperial);
// The gear of such an object, its keys in either unit system; ConversionError naming the
// key for a member that is no field of a gear, a value that is no number, or a kind that
// is none; the fields' checks are not made here (FindGearProblem).
TGearRecord GearFromJson(const nlohmann::json& object);

class TGearStore {
  public:
    // The gears of `file`; none when it does not exist. FileError when it cannot be read
    // or is no gear file, naming the file and the reason.
    explicit TGearStore(std::filesystem::path file);

    const std::filesystem::path& File() const { return m_file; }
    // The gear of the engine of that (Latin-1) name; none for the harmonic law.
    std::optional<TGearRecord> Find(std::string_view name) const;
    // Keeps the engine's gear; a harmonic gear removes its member.
    void Set(std::string_view name, const TGearRecord& gear);
    // True when the engine had a gear described.
    bool Remove(std::string_view name);
    // Rewrites the file through a temporary file and a rename; FileError when that fails,
    // the file then as it was.
    void Save() const;

  private:
    std::filesystem::path m_file;
    std::map<std::string, TGearRecord, std::less<>> m_gears;  // by Latin-1 name
};
