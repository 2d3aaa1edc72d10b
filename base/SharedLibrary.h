// Libraries loaded when first needed rather than with the program (NLopt, libpng), so that a
// run that uses none of them starts without them. A library once loaded stays loaded.
#pragma once

#include <string>

// The library of that file name (searched for as the loader searches) or path. FileError
// "Cannot load FILE: why" when it cannot be loaded.
void* LoadSharedLibrary(const std::string& file);

// The entry `name` of a library LoadSharedLibrary gave for `file`. FileError "FILE has no
// NAME" when it lacks it.
void* SharedLibraryEntry(void* library, const std::string& file, const char* name);
