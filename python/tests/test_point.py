"""steamcard.run against steamcard-cli run --json: the same figures, texts, units and
warnings bit for bit, the same refusals and faults with the same messages."""

import numpy
import pytest

import steamcard
from conftest import cli_json

# (engine, speed, cut-off, cover temperature, blast coefficient, units): locomotives and
# the stationary engine, in both unit systems, and a point whose passes stop unsettled.
POINTS = [
    ("LMS Black Five 4-6-0", 45, 25, 150, 0.9, "imperial"),
    ("LMS Black Five 4-6-0", 30, 85, 150, 0.9, "imperial"),
    ("GWR Castle 4-6-0", 40, 25, 180, 0.85, "imperial"),
    ("LNER A4 4-6-2", 120.5, 15, 200, 0.9, "metric"),
    ("Mill engine 14x28 slide valve", 120, 30, 150, 0.9, "metric"),
    ("Mill engine 14x28 slide valve", 80, 45.5, 110, 0.9, "imperial"),
]


def run_args(work, name, speed, cutoff, tcover, cb, units):
    return ["run", "-d", work, "-e", name, "-s", repr(speed), "-c", repr(cutoff), "-t", repr(tcover),
            "--cb", repr(cb), "--units", units]


@pytest.mark.parametrize("name,speed,cutoff,tcover,cb,units", POINTS)
def test_point_is_the_command_lines_json(library, work, name, speed, cutoff, tcover, cb, units):
    code, expected = cli_json(*run_args(work, name, speed, cutoff, tcover, cb, units))
    assert code == 0, expected
    point = steamcard.run(library[name], speed, cutoff, tcover, cb, units=units)
    assert point.to_dict() == expected
    assert point.warnings == expected["warnings"]
    assert point.passes == expected["results"]["passes"]
    for table in ("results", "derived"):
        for key, value in expected[table].items():
            assert getattr(point, key) == value, key


def test_unsettled_point_carries_its_warning(library):
    point = steamcard.run(library["LMS Black Five 4-6-0"], 30, 85, 150)
    assert any("passes stopped" in warning for warning in point.warnings)


@pytest.mark.parametrize("name,speed,cutoff,tcover,cb,units", POINTS[:1] + POINTS[4:5])
def test_curves_span_the_stroke_at_every_degree(library, name, speed, cutoff, tcover, cb, units):
    point = steamcard.run(library[name], speed, cutoff, tcover, cb, units=units)
    card = point.card
    assert numpy.array_equal(card["degree"], numpy.arange(361))
    for side in ("front", "back"):
        position = card[f"{side}_position"]
        assert position.shape == (361,)
        assert position.min() == pytest.approx(0, abs=1e-9) and position.max() == pytest.approx(1, abs=1e-9)
        assert (card[f"{side}_pressure_ratio"] > 0).all()
    for plot, curve in (("pressure", "pressure_ratio"), ("flow", "flow"), ("film", "film_mm")):
        for side in ("front", "back"):
            values = getattr(point, plot)[f"{side}_{curve}"]
            assert values.shape == (360,) and numpy.isfinite(values).all()
            # degree 0 is the dead centre the plots start from, never written
            assert values[0] == 0 and values[1:].any()


# Points the input checks refuse before anything is calculated.
REFUSED = [
    ("LMS Black Five 4-6-0", 45, 0, 150, 0.9, "imperial"),
    ("LMS Black Five 4-6-0", 45, 100, 150, 0.9, "imperial"),
    ("LMS Black Five 4-6-0", 0, 25, 150, 0.9, "metric"),
    ("LMS Black Five 4-6-0", 45, 25, 150, 0, "imperial"),
    ("Mill engine 14x28 slide valve", -10, 25, 150, 0.9, "imperial"),
]


@pytest.mark.parametrize("name,speed,cutoff,tcover,cb,units", REFUSED)
def test_refused_point_names_its_field_as_the_command_line_does(library, work, name, speed, cutoff, tcover, cb,
                                                                units):
    code, expected = cli_json(*run_args(work, name, speed, cutoff, tcover, cb, units))
    assert code == 1 and expected["field"]
    with pytest.raises(steamcard.InputError) as refused:
        steamcard.run(library[name], speed, cutoff, tcover, cb, units=units)
    assert str(refused.value) == expected["error"]
    assert refused.value.field == expected["field"]


# Engines whose calculation is abandoned: a division by the steam lap, a steam chest below
# the steam table.
@pytest.mark.parametrize("name,speed", [("No lap", 45), ("Vacuum", 100)])
def test_abandoned_calculation_carries_its_details(library, work, name, speed):
    code, expected = cli_json(*run_args(work, name, speed, 25, 150, 0.9, "imperial"))
    assert code == 1 and expected["details"]
    with pytest.raises(steamcard.CalculationError) as fault:
        steamcard.run(library[name], speed, 25, 150)
    assert str(fault.value) == expected["error"]
    assert fault.value.details == expected["details"]


def test_unknown_engine_is_refused_with_the_command_lines_message(library, work):
    code, expected = cli_json("run", "-d", work, "-e", "LMS Black", "-s", "45", "-c", "25", "-t", "150")
    assert code == 1
    with pytest.raises(steamcard.Error) as missing:
        library["LMS Black"]
    assert str(missing.value) == expected["error"]


def test_missing_steam_table_is_a_file_error_that_says_where(tmp_path, work):
    empty = tmp_path / "no-table"
    empty.mkdir()
    engine = steamcard.Library(work, steam_table=empty)["LMS Black Five 4-6-0"]
    with pytest.raises(steamcard.FileError) as missing:
        steamcard.run(engine, 45, 25, 150)
    assert "steam file" in str(missing.value)
    assert str(empty) in missing.value.details
