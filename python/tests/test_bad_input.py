# SPDX-License-Identifier: GPL-3.0-or-later
"""Bad input raises TavioError naming the column or the row."""
import numpy as np
import pytest

import tavio


def missing_column(table):
    return (table.drop(columns="response"),), {}


def non_numeric_column(table):
    table["predictor"] = [f"v{k}" for k in range(len(table))]
    return (table,), {}


def na_coordinate(table):
    table.loc[3, "x"] = np.nan
    return (table,), {}


def duplicate_co_located_id(table):
    table.loc[5, "id"] = table.loc[2, "id"]
    return (table,), {}


def missing_response_column(table):
    return (table,), {"responses": table.drop(columns="y")}


def missing_buffer_column(table):
    return (table,), {"buffers": {"predictor": 5.0, "elev_10": 10.0}}


def polygons(table):
    geopandas = pytest.importorskip("geopandas")
    shapely = pytest.importorskip("shapely.geometry")
    shapes = [shapely.box(x, y, x + 1, y + 1) for x, y in zip(table["x"], table["y"])]
    return (geopandas.GeoDataFrame(table, geometry=shapes),), {}


def crs_conflict(table):
    geopandas = pytest.importorskip("geopandas")
    points = geopandas.points_from_xy(table["x"] / 10, table["y"] / 10)
    return (geopandas.GeoDataFrame(table, geometry=points, crs="EPSG:4326"),), \
        {"coordinates": "planar"}


@pytest.mark.parametrize("make, message", [
    (missing_column, r"plots has no column 'response'"),
    (non_numeric_column, r"column 'predictor' of plots is not numeric"),
    (na_coordinate, r"column 'x' of plots has NA at row 3"),
    (duplicate_co_located_id, r"id 'C3' occurs twice in column 'id' of plots \(rows 2 and 5\)"),
    (missing_response_column, r"responses has no column 'y'"),
    (missing_buffer_column, r"plots has no column 'elev_10'"),
    (polygons, r"plots holds a Polygon geometry at row 0; only POINT geometries"),
    (crs_conflict, r"coordinates='planar' contradicts the CRS of plots \(EPSG:4326, geographic\)"),
])
def test_bad_input_names_the_column_or_row(co_located, make, message):
    arguments, options = make(co_located.copy())
    with pytest.raises(tavio.TavioError, match=message):
        tavio.analyse(*arguments, [5.0], iterations=3, seed=1, **options)


@pytest.mark.parametrize("option, message", [
    ({"type": "around"}, r"type must be 'outside' or 'inside'"),
    ({"iterations": 70000}, r"iterations must be a whole number from 0 to 65535"),
    ({"max_plots": -1}, r"max_plots must be a whole number"),
    ({"seed": 2**32}, r"seed must be a whole number from 0 to 4294967295"),
    ({"multiplier": 0}, r"multiplier must be a finite number above 0"),
    ({"moran_weights": "gauss"}, r"moran_weights must be 'inverse' or 'inverse_squared'"),
    ({"functional_stability": {"max_order": 6}}, r"max_order must be a whole number from 1 to 5"),
    ({"functional_stability": {"order": 2}}, r"functional_stability has no setting 'order'"),
    ({"coordinates": "utm"}, r"coordinates must be 'planar' or 'lonlat'"),
    ({"threads": 0}, r"threads must be a whole number from 1 to 1024"),
    ({"threads": 1025}, r"threads must be a whole number from 1 to 1024"),
    ({"threads": 2.0}, r"threads must be a whole number from 1 to 1024"),
    ({"scale_of_effect": "yes"}, r"scale_of_effect must be True or False"),
    ({"scale_of_effect": True}, r"the scale of effect needs Plot-Buffer data"),
    ({"scale_of_effect": True, "buffers": {"predictor": 5.0}},
     r"the scale of effect needs two or more buffer radii"),
    ({"functional_stability": {"test": "nested"}}, r"'nested' is not available"),
])
def test_bad_settings_name_the_argument(co_located, option, message):
    with pytest.raises(tavio.TavioError, match=message):
        tavio.analyse(co_located, [5.0], **option)


def test_bad_distances_are_refused(co_located):
    for distances in ([], [float("nan")], ["far"]):
        with pytest.raises(tavio.TavioError, match="distance"):
            tavio.analyse(co_located, distances)


def test_a_fault_of_the_run_gives_the_documented_text_and_its_detail(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(tavio.TavioError) as raised:
        tavio.run_config("missing.xml")
    error = raised.value
    assert error.text.startswith("TavioException: ")
    assert str(error) == (error.text + "\n" + error.detail if error.detail else error.text)
