// The compiled part of the Python package steamcard; the package (python/steamcard) is what
// users import.
#include "python/src/Binding.h"

PYBIND11_MODULE(_steamcard, module) {
    module.doc() = "steamcard's calculation core: engines, points, maps and studies.";
    BindErrors(module);
    BindEngines(module);
    BindPoint(module);
    BindMaps(module);
    BindSearches(module);
}
