// The core's exceptions as those of steamcard.errors, one class per kind of failure, each
// with the message the command line prints and what it tells besides (the field of an
// input check, the details line of an abandoned calculation or of a steam table not found).
#include <new>

#include "base/Errors.h"
#include "cli/Common.h"
#include "python/src/Binding.h"

namespace {

// Raises steamcard.errors.<kind>(message, **members).
void Raise(const char* kind, const char* message, py::dict members = {}) {
    const py::object type = py::module_::import("steamcard.errors").attr(kind);
    const py::object error = type(py::str(MessageToUtf8(message)), **members);
    PyErr_SetObject(type.ptr(), error.ptr());
}

void Translate(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const InputCheckError& e) {
        Raise("InputError", e.what(), py::dict(py::arg("field") = e.Field()));
    } catch (const UsageError& e) {
        Raise("InputError", e.what());
    } catch (const ConversionError& e) {
        Raise("InputError", e.what());
    } catch (const CalculationFailure& e) {
        Raise("CalculationError", e.what(), py::dict(py::arg("details") = MessageToUtf8(e.Details())));
    } catch (const SteamFileError& e) {
        Raise("FileError", e.what(), py::dict(py::arg("details") = MessageToUtf8(e.Details())));
    } catch (const CalculationCancelled& e) {
        Raise("Cancelled", e.what());
    } catch (const ArithmeticFault& e) {
        Raise("CalculationError", e.what());
    } catch (const CalculationAbandoned& e) {
        Raise("CalculationError", e.what());
    } catch (const FileError& e) {
        Raise("FileError", e.what());
    } catch (const CommandFailure& e) {
        Raise("Error", e.what());
    } catch (const std::bad_alloc&) {
        PyErr_SetString(PyExc_MemoryError, kOutOfMemoryMessage);
    }
}

}  // namespace

void BindErrors(py::module_&) {
    py::register_exception_translator(Translate);
}
