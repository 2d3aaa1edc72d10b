"""steamcard for Python: the indicated performance of steam-engine cylinders, calculated
by the same core as steamcard and steamcard-cli, its figures bit for bit theirs.

    import steamcard
    library = steamcard.Library("work")
    engine = library["LMS Black Five 4-6-0"]
    point = steamcard.run(engine, speed=45, cutoff=25, tcover=150)
    point.indicated_power_hp
    frame = steamcard.study(engine, vary="lap_in=1.25,1.5,1.75", speeds=50, cutoffs=25, tcover=180)

A distributed layer calls steamcard._chunks.run_chunk for each chunk of a plan (see there).
"""

from ._steamcard import Cancel
from ._engines import Engine, Library
from ._point import Point, run
from ._frames import compare, envelope, study, sweep
from ._optimise import Optimum, optimise
from .errors import CalculationError, Cancelled, Error, FileError, InputError

__all__ = ["Cancel", "CalculationError", "Cancelled", "Engine", "Error", "FileError", "InputError", "Library",
           "Optimum", "Point", "compare", "envelope", "optimise", "run", "study", "sweep"]
