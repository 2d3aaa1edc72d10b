// Import's merge of engines into the library: an engine replaces the record of its name or
// is added at the end, and the store's file is rewritten with the result.
#include <algorithm>
#include <list>

#include "library/EngineText.h"
#include "library/Shed.h"

std::vector<INDATA> MergeEngines(std::vector<INDATA> library, const std::vector<INDATA>& imported) {
    for (const INDATA& engine : imported) {
        const std::string name = RecordName(engine);
        const auto same = std::find_if(library.begin(), library.end(),
                                       [&name](const INDATA& stored) { return RecordName(stored) == name; });
        if (same != library.end())
            *same = engine;
        else
            library.push_back(engine);
    }
    return library;
}

std::vector<INDATA> LibraryInFileOrder(const TShed& shed) {
    // Loading inserts each record at the front: the list is the file reversed.
    return std::vector<INDATA>(shed.Engines().rbegin(), shed.Engines().rend());
}

bool ImportIntoLibrary(TShed& shed, const std::vector<INDATA>& imported, bool replace) {
    const std::vector<INDATA> engines = replace ? imported : MergeEngines(LibraryInFileOrder(shed), imported);
    return shed.RewriteWith(std::list<INDATA>(engines.begin(), engines.end()));
}
