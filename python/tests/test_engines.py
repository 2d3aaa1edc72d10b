"""Engines by their published keys: read as show --json reads them, set and refused as
derive sets and refuses them, stored as derive stores them."""

import pickle
import shutil

import pytest

import steamcard
from conftest import cli, cli_json

ENGINES = ["LMS Black Five 4-6-0", "LNER A4 4-6-2", "Mill engine 14x28 slide valve"]


@pytest.mark.parametrize("units", ["imperial", "metric"])
@pytest.mark.parametrize("name", ENGINES)
def test_fields_are_those_show_prints(library, work, name, units):
    code, expected = cli_json("show", "-d", work, "-e", name, "--units", units)
    assert code == 0
    engine = library[name]
    assert engine.to_dict(units) == expected
    for key, value in expected.items():
        assert engine[key] == value


@pytest.fixture
def own_work(tmp_path, work):
    folder = tmp_path / "own"
    shutil.copytree(work, folder)
    return str(folder)


# Settings in either unit system, as derive --set takes them.
SETTINGS = [{"lap_in": 1.625}, {"lap_mm": 30.5, "db_mm": 120}, {"nc": 3, "po_bar_g": 16.5}]


@pytest.mark.parametrize("fields", SETTINGS)
def test_variant_is_the_one_derive_stores(own_work, fields):
    texts = ",".join(f"{key}={value!r}" for key, value in fields.items())
    cli("derive", "-d", own_work, "-e", "LMS Black Five 4-6-0", "-n", "By the command line", "--set", texts)
    library = steamcard.Library(own_work)
    variant = library.derive("LMS Black Five 4-6-0", "By the module", **fields)
    expected = library["By the command line"]
    assert variant.to_dict() | {"name": ""} == expected.to_dict() | {"name": ""}
    assert library["By the module"].record == variant.record
    assert "By the module" in steamcard.Library(own_work)
    engine = library["LMS Black Five 4-6-0"]
    engine.set(**fields)
    assert engine.to_dict() | {"name": ""} == expected.to_dict() | {"name": ""}


def test_stored_name_is_not_replaced_unless_asked(own_work):
    library = steamcard.Library(own_work)
    with pytest.raises(steamcard.Error, match="already stored"):
        library.derive("LMS Black Five 4-6-0", "GWR Castle 4-6-0", lap_in=1.25)
    library.derive("LMS Black Five 4-6-0", "GWR Castle 4-6-0", replace=True, lap_in=1.25)
    assert steamcard.Library(own_work)["GWR Castle 4-6-0"].lap_in == 1.25


# Values derive refuses: unreadable, not whole, no field, and a field's own rule.
REFUSED = [("lap_in", "abc"), ("nc", 2.5), ("lap", 1), ("pw_in", 0), ("pw_mm", -3), ("wdia_in", 0)]


@pytest.mark.parametrize("key,value", REFUSED)
def test_refused_value_names_the_key_and_the_rule(library, work, key, value):
    code, expected = cli_json("derive", "-d", work, "-e", "LMS Black Five 4-6-0", "-n", "Refused",
                              "--set", f"{key}={value}")
    assert code != 0
    message = expected["error"].removeprefix("--set: ").removesuffix(": the variant was not stored")
    engine = library["LMS Black Five 4-6-0"]
    before = engine.record
    with pytest.raises(steamcard.InputError) as refused:
        setattr(engine, key, value)
    assert str(refused.value) == message
    assert refused.value.field == key
    assert engine.record == before


def test_engine_travels_pickled_with_its_steam_table(library):
    engine = library["GWR Castle 4-6-0"]
    copy = pickle.loads(pickle.dumps(engine))
    assert copy == engine and copy.steam_table == engine.steam_table
    assert steamcard.run(copy, 40, 25, 180).to_dict() == steamcard.run(engine, 40, 25, 180).to_dict()


def test_folder_without_a_library_is_a_file_error(tmp_path):
    code, expected = cli_json("run", "-d", str(tmp_path), "-e", "Any", "-s", "45", "-c", "25", "-t", "150")
    assert code == 1
    with pytest.raises(steamcard.FileError) as missing:
        steamcard.Library(tmp_path)
    assert str(missing.value) == expected["error"]
