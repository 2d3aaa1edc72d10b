// Finding the shipped files from the executable's own place, and preparing a working folder.
#include "library/ProgramFiles.h"

#include <system_error>

namespace fs = std::filesystem;

fs::path ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

std::vector<fs::path> ProgramDataFolders(const fs::path& exeDir) {
    if (exeDir.empty())
        return {};
    return {exeDir, (exeDir / ".." / "share" / "steamcard").lexically_normal()};
}

fs::path FindProgramFile(const std::string& name, const fs::path& exeDir) {
    for (const fs::path& folder : ProgramDataFolders(exeDir)) {
        std::error_code ec;
        if (fs::is_regular_file(folder / name, ec))
            return folder / name;
    }
    return {};
}

std::string PrepareWorkFolder(const fs::path& folder, const fs::path& sampleLibrary) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
        return "Cannot create the folder '" + folder.string() + "': " + (ec ? ec.message() : "not a folder");
    const fs::path library = folder / "eng_cyl.dat";
    if (fs::exists(fs::symlink_status(library, ec)) || sampleLibrary.empty() ||
        !fs::is_regular_file(sampleLibrary, ec))
        return {};
    if (!fs::copy_file(sampleLibrary, library, fs::copy_options::skip_existing, ec) && ec)
        return "Cannot copy the sample engines to '" + library.string() + "': " + ec.message();
    return {};
}
