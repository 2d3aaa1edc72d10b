// Loading a library at run time through the dynamic loader.
#include "base/SharedLibrary.h"

#include <dlfcn.h>

#include "base/Errors.h"

void* LoadSharedLibrary(const std::string& file) {
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than at a
    // later call.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror can return null, hence the fallback text.
        const char* why = dlerror();
        throw FileError("Cannot load " + file + ": " + (why != nullptr ? why : "unknown reason"));
    }
    return library;
}

void* SharedLibraryEntry(void* library, const std::string& file, const char* name) {
    // A null entry is taken as a missing one.
    void* entry = dlsym(library, name);
    if (entry == nullptr)
        throw FileError(file + " has no " + name);
    return entry;
}
