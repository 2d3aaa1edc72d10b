// Long calls: the GIL released while the core runs, progress told with it taken, stop
// requests from another thread.
#include <utility>

#include "base/Errors.h"
#include "present/InputTexts.h"
#include "python/src/Binding.h"

TLongCall::TLongCall(py::object progress, TCancel* cancel) : m_progress(std::move(progress)) {
    if (cancel != nullptr)
        m_linked.emplace(cancel->Token(), std::function<void()>([this] { m_stop.request_stop(); }));
}

TSweepProgress TLongCall::Progress() {
    return [this](std::size_t done, std::size_t total) {
        py::gil_scoped_acquire gil;
        {
            // Once the callable has raised, the call is stopping: it is not told again.
            const std::lock_guard<std::mutex> hold(m_lock);
            if (m_error)
                return;
        }
        try {
            if (!m_progress.is_none())
                m_progress(done, total);
            // Ctrl-C: the interpreter's handler runs here when the point was the main
            // thread's (always so with one thread), and its KeyboardInterrupt stops the call.
            if (PyErr_CheckSignals() != 0)
                throw py::error_already_set();
        } catch (...) {
            const std::lock_guard<std::mutex> hold(m_lock);
            if (!m_error)
                m_error = std::current_exception();
            m_stop.request_stop();
        }
    };
}

void TLongCall::Finish() {
    m_linked.reset();
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
    if (m_stop.stop_requested())
        throw CalculationCancelled("The calculation was cancelled");
}

TUnitSystem UnitsNamed(const std::string& name) {
    if (const std::optional<TUnitSystem> units = UnitSystemFromName(name))
        return *units;
    throw InputCheckError("units", "'" + name + "' is not a unit system: imperial or metric");
}

TSweepOptions CallOptions(const TPyEngine& engine, unsigned threads, TUnitSystem units) {
    TSweepOptions options;
    options.Threads = threads;
    options.SteamTableDir = engine.SteamTableDir;
    options.SteamTableBesideExe = false;
    options.Texts = &NoticeTexts(units);
    return options;
}
