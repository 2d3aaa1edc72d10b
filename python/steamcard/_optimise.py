"""The optimiser: steamcard.optimise."""

import copy
import json

import pandas

from . import _steamcard
from ._engines import Engine
from ._frames import _record


class Optimum:
    """The outcome of an optimisation: ``engine`` is the optimum (the engine with the varied
    fields set), ``start`` and ``optimum`` the candidates as ``steamcard-cli optimise
    --json`` reports them (``to_dict()`` is that whole object), ``duty`` their duty points'
    figures as a DataFrame, a row per candidate and duty point."""

    def __init__(self, json_text, record):
        self._json = json.loads(json_text)
        self.engine = Engine(record)

    @property
    def start(self):
        return copy.deepcopy(self._json["start"])

    @property
    def optimum(self):
        return copy.deepcopy(self._json["optimum"])

    @property
    def vary(self):
        """Each varied field's key, bounds, start and optimum."""
        return copy.deepcopy(self._json["vary"])

    @property
    def improvement_percent(self):
        return self._json["improvement_percent"]

    @property
    def duty(self):
        rows = []
        for candidate in ("start", "optimum"):
            for point in self._json[candidate]["duty"]:
                row = {"candidate": candidate}
                row.update({key: value for key, value in point.items() if key not in ("results", "warnings")})
                row.update(point.get("results") or {})
                row["warnings"] = "; ".join(point.get("warnings", []))
                rows.append(row)
        return pandas.DataFrame(rows)

    def to_dict(self):
        return copy.deepcopy(self._json)


def _bounds(bounds):
    if isinstance(bounds, str):
        bounds = [bounds]
    if isinstance(bounds, dict):
        return [(key, float(low), float(high)) for key, (low, high) in bounds.items()]
    read = []
    for text in bounds:
        key, _, span = text.partition("=")
        low, _, high = span.partition(":")
        read.append((key, float(low), float(high)))
    return read


def optimise(engine, bounds, duty, tcover, objective="steam-rate", cb=0.9, max_evaluations=200,
             min_power_ratio=0.95, method="sbplx", units="imperial", threads=None, progress=None, cancel=None):
    """Optimises `engine` for a duty as ``steamcard-cli optimise`` does. `bounds` gives each
    field to vary and its range in its key's units: {"lap_in": (1.25, 1.75)} or
    ["lap_in=1.25:1.75"]. `duty` is a list of (speed, cut-off or IHP, weight) points, the
    weight optional. Returns an Optimum; Error when no candidate is feasible."""
    points = [tuple(float(x) for x in point) + ((1.0,) if len(point) == 2 else ()) for point in duty]
    return Optimum(*_steamcard.optimise(_record(engine), _bounds(bounds), points, objective, float(tcover), float(cb),
                                        int(max_evaluations), float(min_power_ratio), method, units, threads or 0,
                                        progress, cancel))
