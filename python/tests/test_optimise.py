"""steamcard.optimise against steamcard-cli optimise --json: the same search, start and
optimum bit for bit, and the same refusals."""

import pytest

import steamcard
from conftest import cli_json

# (engine, bounds, duty, objective, units)
SEARCHES = [
    ("LMS Black Five 4-6-0", {"lap_in": (1.25, 1.75)}, [(45, 25, 1), (60, 20)], "steam-rate", "imperial"),
    ("GWR Castle 4-6-0", ["lap_mm=30:45", "db_mm=120:140"], [(70, 20, 2)], "steam-rate", "metric"),
    ("LMS Black Five 4-6-0", {"lead_in": (0.125, 0.3)}, [(50, 900)], "steam-for-power", "imperial"),
]


def command(work, name, bounds, duty, objective, units, evaluations):
    listed = bounds if isinstance(bounds, list) else [f"{key}={low}:{high}" for key, (low, high) in bounds.items()]
    args = ["optimise", "-d", work, "-e", name, "--objective", objective, "-t", "150", "--max-evals",
            str(evaluations), "--units", units]
    for text in listed:
        args += ["--bounds", text]
    return args + ["--duty", ",".join(":".join(repr(x) for x in point) for point in duty)]


@pytest.mark.parametrize("name,bounds,duty,objective,units", SEARCHES)
def test_optimum_is_the_command_lines(library, work, name, bounds, duty, objective, units):
    code, expected = cli_json(*command(work, name, bounds, duty, objective, units, 12))
    assert code == 0, expected
    found = steamcard.optimise(library[name], bounds, duty, 150, objective=objective, max_evaluations=12,
                               units=units, threads=2)
    assert found.to_dict() == expected
    for field in expected["vary"]:
        assert found.engine[field["key"]] == field["optimum"]
    assert len(found.duty) == 2 * len(duty)


# Plans optimise refuses before it searches.
REFUSED = [
    ({"lap_in": (1.75, 1.25)}, [(45, 25)]),
    ({"loco": (0, 1)}, [(45, 25)]),
    ({"lap": (1, 2)}, [(45, 25)]),
    ({"lap_in": (1.25, 1.75)}, [(45, 120)]),
]


@pytest.mark.parametrize("bounds,duty", REFUSED)
def test_refused_plan_is_told_as_the_command_line_tells_it(library, work, bounds, duty):
    code, expected = cli_json(*command(work, "LMS Black Five 4-6-0", bounds, duty, "steam-rate", "imperial", 12))
    assert code == 2
    with pytest.raises(steamcard.InputError) as refused:
        steamcard.optimise(library["LMS Black Five 4-6-0"], bounds, duty, 150, max_evaluations=12)
    assert expected["error"] in (str(refused.value), f"--bounds: {refused.value}")
