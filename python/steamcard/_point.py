"""One operating point: steamcard.run."""

import copy
import json

from . import _steamcard
from ._engines import Engine


class Point:
    """A calculated point: every figure under its published name (as attributes and in
    ``to_dict()``, which is the object of ``steamcard-cli run --json``), the warnings, the
    passes, and the curves of the indicator card (``card``) and of the detail plots
    (``pressure``, ``flow``, ``film``) as dicts of numpy arrays."""

    def __init__(self, json_text, passes, curves):
        self._json = json.loads(json_text)
        self.passes = passes
        self.card = curves["card"]
        self.pressure = curves["pressure"]
        self.flow = curves["flow"]
        self.film = curves["film"]

    @property
    def warnings(self):
        return list(self._json["warnings"])

    @property
    def units(self):
        """Each figure's unit by its published name."""
        return dict(self._json["units"])

    @property
    def display(self):
        """The display form's texts by their slot names."""
        return dict(self._json["display"])

    @property
    def figures(self):
        """Every figure by its published name; None where it is not a number."""
        return {**self._json["results"], **self._json["derived"]}

    def to_dict(self):
        return copy.deepcopy(self._json)

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        for table in ("results", "derived"):
            if name in self._json[table]:
                return self._json[table][name]
        raise AttributeError(name)

    def __dir__(self):
        return sorted(set(super().__dir__()) | set(self.figures))

    def __repr__(self):
        inputs = self._json["inputs"]
        return (f"Point({inputs['engine']!r}, {inputs['speed']} {inputs['speed_unit']}, "
                f"{inputs['cutoff_percent']} %, {inputs['tcover_degc']} degC)")


def run(engine, speed, cutoff, tcover, cb=None, units="imperial"):
    """Calculates one operating point of `engine` as ``steamcard-cli run`` does: speed in
    mph (metric km/h) for a locomotive, rev/min for a stationary engine; cut-off in percent
    of the stroke; cover temperature in deg C; blast-pipe coefficient `cb` (0.9 when None).
    Raises InputError (the field refused), CalculationError (with its details line) or
    FileError (the steam table)."""
    if not isinstance(engine, Engine):
        raise TypeError("run takes an Engine (Library(folder)[name])")
    cb = 0.9 if cb is None else cb
    return Point(*_steamcard.run_point(engine._record, float(speed), float(cutoff), float(tcover), float(cb),
                                       units))
