# SPDX-License-Identifier: GPL-3.0-or-later
"""thin: maximal samples of plots farther apart than the distance."""
import numpy as np
import pytest

import tavio


def distances_between(table, ids):
    chosen = table.set_index("id").loc[ids]
    xy = chosen[["x", "y"]].to_numpy()
    return np.sqrt(((xy[:, None, :] - xy[None, :, :]) ** 2).sum(axis=2))


@pytest.mark.parametrize("distance", [4.0, 15.0])
def test_every_sample_is_spread_and_maximal(co_located, distance):
    thinned = tavio.thin(co_located, distance, reps=3, seed=9)
    assert list(thinned.columns) == ["rep", "id"]
    assert sorted(thinned["rep"].unique()) == [1, 2, 3]
    all_ids = co_located["id"].tolist()
    for _, sample in thinned.groupby("rep"):
        ids = sample["id"].tolist()
        assert len(set(ids)) == len(ids)
        between = distances_between(co_located, ids)
        np.fill_diagonal(between, np.inf)
        assert (between > distance).all()
        # Every plot left out lies within the distance of a plot taken.
        left_out = [plot for plot in all_ids if plot not in set(ids)]
        if left_out:
            to_taken = distances_between(co_located, left_out + ids)[:len(left_out),
                                                                     len(left_out):]
            assert (to_taken.min(axis=1) <= distance).all()


def test_thin_repeats_with_its_seed(co_located):
    first = tavio.thin(co_located, 10.0, reps=2, seed=4)
    assert first.equals(tavio.thin(co_located, 10.0, reps=2, seed=4))


def test_thin_reads_a_lon_lat_geodataframe(rng):
    geopandas = pytest.importorskip("geopandas")
    lon, lat = rng.uniform(10, 10.2, 50), rng.uniform(50, 50.1, 50)
    table = geopandas.GeoDataFrame({"id": range(50)}, crs="EPSG:4326",
                                   geometry=geopandas.points_from_xy(lon, lat))
    thinned = tavio.thin(table, 3000.0, seed=1)
    assert 1 < len(thinned) < 50
    assert set(thinned["id"]) <= {str(k) for k in range(50)}
