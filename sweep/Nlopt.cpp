// Loading NLopt at run time: the library the build was linked against, by its soname.
#include "sweep/Nlopt.h"

#include <new>
#include <stdexcept>
#include <string>

#include "base/SharedLibrary.h"

namespace {

template <class Function>
void Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(SharedLibraryEntry(library, STEAMCARD_NLOPT_LIBRARY, name));
}

TNlopt LoadNlopt() {
    void* library = LoadSharedLibrary(STEAMCARD_NLOPT_LIBRARY);
    TNlopt f{};
    Find(library, "nlopt_create", f.Create);
    Find(library, "nlopt_destroy", f.Destroy);
    Find(library, "nlopt_set_lower_bounds1", f.SetLowerBounds1);
    Find(library, "nlopt_set_upper_bounds1", f.SetUpperBounds1);
    Find(library, "nlopt_set_xtol_abs1", f.SetXtolAbs1);
    Find(library, "nlopt_set_ftol_rel", f.SetFtolRel);
    Find(library, "nlopt_set_initial_step", f.SetInitialStep);
    Find(library, "nlopt_set_min_objective", f.SetMinObjective);
    Find(library, "nlopt_optimize", f.Optimize);
    Find(library, "nlopt_force_stop", f.ForceStop);
    Find(library, "nlopt_get_errmsg", f.GetErrmsg);
    return f;
}

}  // namespace

// A failed load throws out of the initialisation, so the next call tries again.
const TNlopt& Nlopt() {
    static const TNlopt nlopt = LoadNlopt();
    return nlopt;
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
