# SPDX-License-Identifier: GPL-3.0-or-later
"""analyse and run_config give the program's numbers to every written digit,
on the same data, settings and seed."""
import numpy as np
import pandas as pd
import pytest

import tavio
from program import (Settings, assert_same_as_program, run_program, write_buffer_files,
                     write_plot_file)


def write_plot_plot(directory, predictors: pd.DataFrame, responses: pd.DataFrame) -> dict:
    write_plot_file(directory / "predictors.csv", predictors["id"], predictors["x"].to_numpy(),
                    predictors["y"].to_numpy(), predictors["predictor"].to_numpy())
    write_plot_file(directory / "responses.csv", responses["id"], responses["x"].to_numpy(),
                    responses["y"].to_numpy(), responses["response"].to_numpy())
    return {"Predictor_Variables": "predictors.csv", "Response_Variables": "responses.csv"}


def check_both_ways(directory, monkeypatch, settings: Settings, analysed: tavio.Result) -> None:
    program = run_program(directory, settings)
    assert_same_as_program(analysed, program)
    monkeypatch.chdir(directory)
    assert_same_as_program(tavio.run_config("tavio.xml"), program)


@pytest.mark.parametrize("sample_type", ["outside", "inside"])
def test_plot_plot_paired_in_order(tmp_path, monkeypatch, predictor_plots, response_plots,
                                   sample_type):
    settings = Settings(distances=[6.0, 15.5, 30.0], sample_type=sample_type, moran=True,
                        functional_stability={"max_order": 3, "percentage": 50},
                        files=write_plot_plot(tmp_path, predictor_plots, response_plots))
    analysed = tavio.analyse(predictor_plots, responses=response_plots,
                             **settings.analyse_arguments())
    assert "FS_ORDER" in analysed.raw
    check_both_ways(tmp_path, monkeypatch, settings, analysed)


def test_co_located_plots_paired_by_id(tmp_path, monkeypatch, co_located):
    # The program reads co-located plots as Plot-Buffer data with one buffer
    # (from a coordinate file): one set of plots, each paired with itself.
    files = write_buffer_files(tmp_path, co_located, {"predictor": 1.0})
    settings = Settings(distances=[5.0, 12.0], plot_set_type="Plot-Buffer", multiplier=1.5,
                        duplicates=False, iterations=25, report_zero_regressions=False,
                        moran=True, files=files)
    renamed = co_located.rename(columns={"predictor": "elevation", "response": "zinc"})
    analysed = tavio.analyse(renamed, predictor="elevation", response="zinc",
                             **settings.analyse_arguments())
    roles = analysed.samples.pivot_table(index=["constraint", "run", "position"],
                                         columns="role", values="plot_id", aggfunc="first")
    assert (roles["predictor"] == roles["response"]).all()
    program = run_program(tmp_path, settings)
    monkeypatch.chdir(tmp_path)
    assert_same_as_program(tavio.run_config("tavio.xml"), program)
    # The raw file lists each plot once; the module names it in both roles.
    for line in program.raw:
        line[18:] = [f"P_{plot}/R_{plot}" for plot in line[18:]]
    assert_same_as_program(analysed, program)


@pytest.mark.parametrize("scale_of_effect", [False, True])
def test_plot_buffer_from_buffers(tmp_path, monkeypatch, co_located, rng, scale_of_effect):
    table = co_located.drop(columns="predictor")
    buffers = {"elev_5": 5.0, "elev_10": 10.0, "elev_25": 25.0}
    for column in buffers:
        table[column] = rng.normal(0, 1, len(table)) + 0.1 * table["response"]
    files = write_buffer_files(tmp_path, table, buffers)
    settings = Settings(distances=[4.0, 9.0, 30.0], plot_set_type="Plot-Buffer", files=files,
                        moran=True, scale_of_effect=scale_of_effect)
    # The smallest distance lies below every radius: the program warns, and
    # so does the module.
    with pytest.warns(tavio.TavioWarning, match="no buffer radius lies at or below 4"):
        analysed = tavio.analyse(table, buffers=buffers, **settings.analyse_arguments())
    assert set(analysed.samples["role"]) == {"plot"}
    if scale_of_effect:
        assert list(analysed.scale.columns[6:]) == [
            f"{prefix}{radius}" for radius in (5, 10, 25) for prefix in ("M_", "RR_", "AIC_")
        ] + ["BEST"]
        assert {"SE_BEST_5", "SE_RR_25"} <= set(analysed.aggregated.columns)
    with pytest.warns(tavio.TavioWarning, match="no buffer radius"):
        check_both_ways(tmp_path, monkeypatch, settings, analysed)


def test_geodataframe_in_lon_lat_as_a_lonlat_configuration(tmp_path, monkeypatch, rng):
    geopandas = pytest.importorskip("geopandas")
    tables = []
    for prefix, count, value in (("P", 60, "predictor"), ("R", 50, "response")):
        lon = rng.uniform(10.0, 10.5, count)
        lat = rng.uniform(50.0, 50.3, count)
        tables.append(geopandas.GeoDataFrame(
            {"id": [f"{prefix}{k}" for k in range(count)], "x": lon, "y": lat,
             value: rng.normal(0, 1, count) + lat},
            geometry=geopandas.points_from_xy(lon, lat), crs="EPSG:4326"))
    settings = Settings(distances=[2000.0, 8000.0], coordinates="lonlat",
                        files=write_plot_plot(tmp_path, *tables))
    analysed = tavio.analyse(tables[0], responses=tables[1], **settings.analyse_arguments())
    assert analysed.record.get("coordinates") == "lonlat"
    check_both_ways(tmp_path, monkeypatch, settings, analysed)


def test_the_same_seed_repeats_a_run_and_another_seed_does_not(predictor_plots,
                                                               response_plots):
    def run(seed):
        return tavio.analyse(predictor_plots, [10.0], responses=response_plots,
                             iterations=20, seed=seed)
    first, again, other = run(5), run(5), run(6)
    pd.testing.assert_frame_equal(first.raw, again.raw)
    pd.testing.assert_frame_equal(first.samples, again.samples)
    assert not np.array_equal(first.raw["M"].to_numpy(), other.raw["M"].to_numpy())
    assert first.record["seed"] == 5
