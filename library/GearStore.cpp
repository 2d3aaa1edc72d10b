// The library's valve gears in "eng_gear.json": read whole, written whole through a
// temporary file and a rename.
#include "library/GearStore.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Errors.h"
#include "base/FileAccess.h"
#include "library/GearFields.h"
#include "library/Record.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr const char* kEngineKey = "engine";
constexpr const char* kGearsKey = "gears";

std::string ReadFailure(const fs::path& file, const std::string& reason) {
    return "Failed to read '" + file.string() + "': " + reason;
}

// Writes `text` to a fresh file beside `file`, makes it durable and renames it over `file`;
// the old file keeps its bytes when any step fails.
void ReplaceFile(const fs::path& file, const std::string& text) {
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = file.string() + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw FileError(WriteFailure(file, errno));
    struct stat old {};
    bool ok = ::stat(file.c_str(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    const int error = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), file.c_str()) == 0)
        return;
    const int reason = errno != 0 ? errno : error;
    ::unlink(temp.c_str());
    throw FileError(WriteFailure(file, reason != 0 ? reason : EIO));
}

}  // namespace

fs::path GearFileBeside(const fs::path& engineFile) {
    return engineFile.parent_path() / kGearFileName;
}

Json GearJson(const TGearRecord& gear, TUnitSystem units) {
    Json object;
    object[std::string(kGearKindKey)] = std::string(GearKindName(gear.Kind));
    for (const TGearField& field : GearFields()) {
        if (!UsedByGear(field.UsedBy, gear.Kind))
            continue;
        const double value = GearFieldValue(gear, field);
        if (field.IsInteger())
            object[GearFieldKey(field, units)] = static_cast<int>(value);
        else
            object[GearFieldKey(field, units)] = ShownValue(value, field.Quantity, units);
    }
    return object;
}

TGearRecord GearFromJson(const nlohmann::json& object) {
    if (!object.is_object())
        throw ConversionError("a valve gear is a JSON object, not " + object.dump());
    TGearRecord gear;
    for (const auto& [key, value] : object.items()) {
        if (key == kGearKindKey) {
            const std::optional<TGearKind> kind =
                value.is_string() ? GearKindFromName(value.get<std::string>()) : std::nullopt;
            if (!kind)
                throw ConversionError(value.dump() + " is not a kind of valve gear for " + key);
            gear.Kind = *kind;
            continue;
        }
        TUnitSystem units = TUnitSystem::Imperial;
        const TGearField* field = FindGearFieldInUnits(key, units);
        if (field == nullptr)
            throw ConversionError("'" + key + "' is not a field of a valve gear");
        if (!value.is_number() || !std::isfinite(value.get<double>()))
            throw ConversionError(value.dump() + " is not a number for " + key);
        const double given = value.get<double>();
        SetGearField(gear, *field, field->IsInteger() ? given : GivenToImperial(given, field->Quantity, units));
    }
    return gear;
}

TGearStore::TGearStore(fs::path file) : m_file(std::move(file)) {
    std::error_code missing;
    if (!fs::exists(m_file, missing) && !missing)
        return;
    errno = 0;
    std::ifstream in(m_file, std::ios::binary);
    if (!in.is_open())
        throw FileError(ReadFailure(m_file, std::strerror(errno != 0 ? errno : EIO)));
    std::ostringstream text;
    text << in.rdbuf();
    try {
        const nlohmann::json document = nlohmann::json::parse(text.str());
        for (const nlohmann::json& entry : document.at(kGearsKey)) {
            std::string name;
            if (!Utf8ToLatin1(entry.at(kEngineKey).get<std::string>(), name))
                throw ConversionError("an engine name is not Latin-1");
            nlohmann::json gear = entry;
            gear.erase(kEngineKey);
            m_gears[name] = GearFromJson(gear);
        }
    } catch (const nlohmann::json::exception& error) {
        throw FileError(ReadFailure(m_file, error.what()));
    } catch (const ConversionError& error) {
        throw FileError(ReadFailure(m_file, error.what()));
    }
}

std::optional<TGearRecord> TGearStore::Find(std::string_view name) const {
    const auto found = m_gears.find(name);
    if (found == m_gears.end())
        return std::nullopt;
    return found->second;
}

void TGearStore::Set(std::string_view name, const TGearRecord& gear) {
    if (!IsLinkMotion(gear)) {
        Remove(name);
        return;
    }
    m_gears.insert_or_assign(std::string(name), gear);
}

bool TGearStore::Remove(std::string_view name) {
    const auto found = m_gears.find(name);
    if (found == m_gears.end())
        return false;
    m_gears.erase(found);
    return true;
}

void TGearStore::Save() const {
    Json gears = Json::array();
    for (const auto& [name, gear] : m_gears) {
        Json entry;
        entry[kEngineKey] = Latin1ToUtf8(name);
        entry.update(GearJson(gear));
        gears.push_back(entry);
    }
    Json document;
    document[kGearsKey] = gears;
    ReplaceFile(m_file, document.dump(2) + "\n");
}
