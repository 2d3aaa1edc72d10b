// The files that ship with the program (the steam table, the sample engine library) and
// the working folder the windowed program is started in.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The name of the sample engine library shipped with the program.
inline constexpr const char* kSampleLibraryName = "sample_eng_cyl.dat";

// The folder of the running executable; empty when it cannot be told.
std::filesystem::path ExecutableFolder();

// Where the shipped files are looked for, in order, for a program in `exeDir`: beside it
// (the build tree), then ../share/steamcard from it (an installation, under whatever
// prefix it was made or moved to). Empty when `exeDir` is.
std::vector<std::filesystem::path> ProgramDataFolders(
    const std::filesystem::path& exeDir = ExecutableFolder());

// The first regular file `name` in the folders of ProgramDataFolders(exeDir); empty if none.
std::filesystem::path FindProgramFile(const std::string& name,
                                      const std::filesystem::path& exeDir = ExecutableFolder());

// Makes `folder` ready as a working folder: creates it (and its parents) when missing, and
// when it holds no "eng_cyl.dat" yet, copies `sampleLibrary` there under that name (when
// `sampleLibrary` is empty or missing, the folder stays without a library, as a new one
// would). Returns the empty text, or what failed and why.
std::string PrepareWorkFolder(const std::filesystem::path& folder,
                              const std::filesystem::path& sampleLibrary);
