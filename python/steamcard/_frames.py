"""Maps, comparisons and studies as pandas DataFrames, column for column the command
line's --csv."""

import numbers

import pandas

from . import _steamcard
from ._engines import Engine
from .errors import InputError


def values(given, what):
    """A list of reals from a LIST text ("20,40,60", "20:80:10"), a number or numbers."""
    if isinstance(given, str):
        try:
            return _steamcard.parse_list(given)
        except InputError as error:
            raise InputError(str(error), what) from None
    if isinstance(given, numbers.Real):
        return [float(given)]
    return [float(value) for value in given]


def vary_of(vary):
    """The key and values of "lap_in=1,1.25", {"lap_in": [1, 1.25]} or ("lap_in", [...])."""
    if isinstance(vary, str):
        key, equals, listed = vary.partition("=")
        if not equals or not key:
            raise InputError(f"'{vary}' is not KEY=LIST (lap_in=0.875,1,1.125)", "vary")
        return key, values(listed, "vary")
    if isinstance(vary, dict):
        if len(vary) != 1:
            raise InputError("a study varies one field", "vary")
        (key, listed), = vary.items()
        return key, values(listed, "vary")
    key, listed = vary
    return key, values(listed, "vary")


def frame(names, columns, warnings):
    """The DataFrame of the columns, in their order; the warnings on the inputs in
    ``attrs["warnings"]``."""
    result = pandas.DataFrame(dict(zip(names, columns)), columns=names)
    result.attrs["warnings"] = list(warnings)
    return result


def _record(engine):
    if not isinstance(engine, Engine):
        raise TypeError("an Engine is needed (Library(folder)[name])")
    return engine._record


def sweep(engine, speeds, cutoffs, tcover, cb=0.9, units="imperial", threads=None, progress=None,
          cancel=None):
    """Every speed with every cut-off (speed-major), as ``steamcard-cli sweep --csv``: one
    row per point, a faulted point a row with status "fault" and its message. Runs on
    `threads` workers (None: one per hardware thread) with the GIL released; `progress`
    is called as progress(done, total); `cancel` (a steamcard.Cancel) stops it from
    another thread, and the call then raises Cancelled."""
    return frame(*_steamcard.sweep_frame(_record(engine), values(speeds, "speeds"), values(cutoffs, "cutoffs"),
                                         float(tcover), float(cb), units, threads or 0, progress, cancel))


def compare(engines, speeds, cutoffs, tcover, cb=0.9, units="imperial", threads=None, progress=None,
            cancel=None):
    """The maps of several engines over the same points, one after another, as
    ``steamcard-cli compare --csv``; each row is the row sweep gives for that engine."""
    records = [_record(engine) for engine in engines]
    return frame(*_steamcard.compare_frame(records, values(speeds, "speeds"), values(cutoffs, "cutoffs"),
                                           float(tcover), float(cb), units, threads or 0, progress, cancel))


def study(engine, vary, speeds, cutoffs, tcover, cb=0.9, units="imperial", threads=None, progress=None,
          cancel=None):
    """One field given each of a list of values, every variant over the same points, as
    ``steamcard-cli study --csv``: the field's key first (in `units`), then the columns of
    sweep; value-major, then speed-major order. `vary` is "lap_in=1,1.25",
    {"lap_in": [1, 1.25]} or ("lap_mm", [...]), the values in the key's units."""
    key, listed = vary_of(vary)
    return frame(*_steamcard.study_frame(_record(engine), key, listed, values(speeds, "speeds"),
                                         values(cutoffs, "cutoffs"), float(tcover), float(cb), units,
                                         threads or 0, progress, cancel))


def envelope(engine, steam, speeds, tcover, cb=0.9, units="imperial", threads=None, progress=None, cancel=None):
    """The boiler-limited curve, as ``steamcard-cli envelope --csv``: at each speed the
    cut-off at which the engine uses the steam supply `steam` (lb/h, metric kg/h), and its
    figures there; a speed without one is a row with its status and message."""
    return frame(*_steamcard.envelope_frame(_record(engine), float(steam), values(speeds, "speeds"), float(tcover),
                                            float(cb), units, threads or 0, progress, cancel))
