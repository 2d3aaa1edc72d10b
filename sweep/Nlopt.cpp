// Loading NLopt at run time: the library the build was linked against, by its soname.
#include "sweep/Nlopt.h"

#include <dlfcn.h>

#include <new>
#include <stdexcept>
#include <string>

#include "base/Errors.h"

namespace {

// The entries, or why there are none.
struct TLoadedNlopt {
    TNlopt Functions{};
    std::string Problem;
};

template <class Function>
bool Find(void* library, const char* name, Function& function, std::string& problem) {
    void* entry = dlsym(library, name);
    if (entry == nullptr) {
        problem = std::string(STEAMCARD_NLOPT_LIBRARY) + " has no " + name;
        return false;
    }
    function = reinterpret_cast<Function>(entry);
    return true;
}

TLoadedNlopt LoadNlopt() {
    TLoadedNlopt loaded;
    void* library = dlopen(STEAMCARD_NLOPT_LIBRARY, RTLD_NOW | RTLD_LOCAL);  // loaded for good
    if (library == nullptr) {
        const char* why = dlerror();
        loaded.Problem = std::string("Cannot load ") + STEAMCARD_NLOPT_LIBRARY + ": " +
                         (why != nullptr ? why : "unknown reason");
        return loaded;
    }
    TNlopt& f = loaded.Functions;
    std::string& problem = loaded.Problem;
    Find(library, "nlopt_create", f.Create, problem) && Find(library, "nlopt_destroy", f.Destroy, problem) &&
        Find(library, "nlopt_set_lower_bounds1", f.SetLowerBounds1, problem) &&
        Find(library, "nlopt_set_upper_bounds1", f.SetUpperBounds1, problem) &&
        Find(library, "nlopt_set_xtol_abs1", f.SetXtolAbs1, problem) &&
        Find(library, "nlopt_set_ftol_rel", f.SetFtolRel, problem) &&
        Find(library, "nlopt_set_initial_step", f.SetInitialStep, problem) &&
        Find(library, "nlopt_set_min_objective", f.SetMinObjective, problem) &&
        Find(library, "nlopt_optimize", f.Optimize, problem) &&
        Find(library, "nlopt_force_stop", f.ForceStop, problem) &&
        Find(library, "nlopt_get_errmsg", f.GetErrmsg, problem);
    return loaded;
}

}  // namespace

const TNlopt& Nlopt() {
    static const TLoadedNlopt nlopt = LoadNlopt();
    if (!nlopt.Problem.empty())
        throw FileError(nlopt.Problem);
    return nlopt.Functions;
}

void ThrowNloptFailure(const TNlopt& nlopt, nlopt_opt opt, nlopt_result result) {
    switch (result) {
        case NLOPT_FAILURE: {
            const char* message = nlopt.GetErrmsg(opt);
            throw std::runtime_error(message != nullptr ? message : "nlopt failure");
        }
        case NLOPT_OUT_OF_MEMORY:
            throw std::bad_alloc();
        case NLOPT_INVALID_ARGS: {
            const char* message = nlopt.GetErrmsg(opt);
            throw std::invalid_argument(message != nullptr ? message : "nlopt invalid argument");
        }
        default:
            return;
    }
}
