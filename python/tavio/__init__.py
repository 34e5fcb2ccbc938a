# SPDX-License-Identifier: GPL-3.0-or-later
"""Tavio for Python: distance-constrained samples of spatial plots and the
regression of a response on a predictor in every sample.

For every distance, ``analyse`` draws many random samples of plots that all
lie farther apart (``type="outside"``) or all closer together
(``type="inside"``) than the distance, fits the least-squares line of the
response on the predictor in every sample and summarises the fits per
distance. ``thin`` draws maximal samples of plots farther apart than a
distance; ``run_config`` runs a configuration file of the tavio program.
Nothing is written to disk and nothing is asked.
"""
import json
import math
import sys
import warnings
from typing import Any, Dict, Mapping, Optional, Sequence, Union

import numpy as np
import pandas as pd

from . import _tavio
from ._errors import TavioError, TavioWarning
from ._input import PlotTable, check_unique_ids, same_coordinates
from ._result import Result

__all__ = ["analyse", "thin", "run_config", "Result", "TavioError", "TavioWarning"]
__version__ = _tavio.version

Table = Union[pd.DataFrame, Mapping[str, Any]]
MORAN_WEIGHTS = {"inverse": "inverse", "inverse_squared": "inverse_squared"}
FUNCTIONAL_STABILITY_DEFAULTS = {"max_order": 3, "percentage": 100, "test": "documented"}
UINT16_MAX = 65535
UINT32_MAX = 4294967295
MAXIMUM_THREADS = 1024


def _count(value: Any, name: str, low: int, high: int) -> int:
    if isinstance(value, bool) or not isinstance(value, (int, np.integer)) \
            or not low <= value <= high:
        raise TavioError(f"tavio: {name} must be a whole number from {low} to {high}, "
                         f"not {value!r}")
    return int(value)


def _flag(value: Any, name: str) -> bool:
    if not isinstance(value, (bool, np.bool_)):
        raise TavioError(f"tavio: {name} must be True or False, not {value!r}")
    return bool(value)


def _seed(seed: Optional[int]) -> Optional[int]:
    return None if seed is None else _count(seed, "seed", 0, UINT32_MAX)


def _interactive() -> bool:
    """A progress bar is drawn in interactive sessions on a terminal only."""
    interactive = hasattr(sys, "ps1") or bool(sys.flags.interactive)
    return interactive and hasattr(sys.stderr, "isatty") and sys.stderr.isatty()


def _distances(distances: Any) -> list:
    values = np.atleast_1d(np.asarray(distances, dtype=object))
    if values.ndim != 1 or len(values) == 0:
        raise TavioError("tavio: distances must hold at least one distance")
    result = []
    for value in values:
        if isinstance(value, bool) or not isinstance(value, (int, float, np.number)) \
                or not math.isfinite(value) or value < 0:
            raise TavioError(f"tavio: every distance must be a finite number of 0 or more, "
                             f"not {value!r}")
        result.append(float(value))
    return result


def _functional_stability(given: Optional[Mapping[str, Any]]) -> Optional[Dict[str, Any]]:
    if given is None:
        return None
    if not isinstance(given, Mapping):
        raise TavioError("tavio: functional_stability must be None or a dict with max_order, "
                         "percentage and test")
    unknown = sorted(set(given) - set(FUNCTIONAL_STABILITY_DEFAULTS))
    if unknown:
        raise TavioError(f"tavio: functional_stability has no setting {unknown[0]!r}; "
                         f"it knows {sorted(FUNCTIONAL_STABILITY_DEFAULTS)}")
    test = {**FUNCTIONAL_STABILITY_DEFAULTS, **given}
    test["max_order"] = _count(test["max_order"], "functional_stability max_order", 1, 5)
    test["percentage"] = _count(test["percentage"], "functional_stability percentage", 1, 100)
    if test["test"] == "nested":
        raise TavioError("tavio: the functional_stability test 'nested' is not available in "
                         "this version of the library")
    if test["test"] != "documented":
        raise TavioError(f"tavio: functional_stability test must be 'documented' or 'nested', "
                         f"not {test['test']!r}")
    return test


def _plot_data(plots: Any, responses: Any, buffers: Optional[Mapping[str, float]],
               coordinates: Optional[str], id: str, x: str, y: str, predictor: str,
               response: str) -> tuple:
    """The extension's data dict for the three forms of data, and the
    coordinate kind."""
    table = PlotTable(plots, "plots", coordinates)
    if buffers is not None:
        if responses is not None:
            raise TavioError("tavio: give either responses or buffers, not both")
        if not isinstance(buffers, Mapping) or len(buffers) == 0:
            raise TavioError("tavio: buffers must map predictor columns to buffer radii, "
                             "e.g. {'elev_100': 100, 'elev_250': 250}")
        radii = []
        for column, radius in buffers.items():
            if isinstance(radius, bool) or not isinstance(radius, (int, float, np.number)) \
                    or not math.isfinite(radius) or radius < 0:
                raise TavioError(f"tavio: the buffer radius of column {column!r} must be a "
                                 f"finite number of 0 or more, not {radius!r}")
            radii.append(float(radius))
        xs, ys = table.coordinates_xy(x, y)
        ids = table.ids(id)
        check_unique_ids(ids, "plots", id, table.labels)
        data = {"kind": "plot_buffer", "ids": ids, "x": xs, "y": ys, "radii": radii,
                "predictors": [table.numbers(column) for column in buffers],
                "responses": table.numbers(response)}
        return data, table.coordinates, "order"
    if responses is None:
        predictors = table.plot_set(id, x, y, predictor)
        check_unique_ids(predictors["ids"], "plots", id, table.labels)
        response_set = dict(predictors, values=table.numbers(response))
        data = {"kind": "plot_plot", "predictors": predictors, "responses": response_set}
        return data, table.coordinates, "id"
    second = PlotTable(responses, "responses", coordinates)
    kind = same_coordinates(table, second, "responses")
    data = {"kind": "plot_plot", "predictors": table.plot_set(id, x, y, predictor),
            "responses": second.plot_set(id, x, y, response)}
    return data, kind, "order"


def analyse(plots: Table, distances: Union[float, Sequence[float], np.ndarray],
            type: str = "outside", iterations: int = 1000, max_plots: int = 30,
            multiplier: float = 1.0, seed: Optional[int] = None, id: str = "id", x: str = "x",
            y: str = "y", predictor: str = "predictor", response: str = "response",
            responses: Optional[Table] = None, buffers: Optional[Mapping[str, float]] = None,
            coordinates: Optional[str] = None, moran: bool = False,
            moran_weights: str = "inverse",
            functional_stability: Optional[Mapping[str, Any]] = None, duplicates: bool = True,
            retrials: int = 100, unique: bool = False, report_zero_regressions: bool = True,
            scale_of_effect: bool = False, threads: Optional[int] = None) -> Result:
    """Samples the plots under every distance constraint and fits the
    regression of the response on the predictor in every sample.

    Args:
        plots: a pandas DataFrame, a dict of equal-length arrays, or a
            GeoPandas GeoDataFrame of points (x and y then come from the
            geometry, and its CRS decides: geographic gives longitude and
            latitude with geodesic metres, projected gives planar metres).
            With ``predictor`` and ``response`` columns and neither
            ``responses`` nor ``buffers`` it is co-located data: every plot
            carries both, plots are paired by id (ids must be unique).
        distances: the constraint distances, in order (metres for lon/lat).
        type: ``"outside"`` (plots of a sample lie farther apart than the
            distance) or ``"inside"`` (closer together).
        iterations: samples per distance (0 to 65535).
        max_plots: the most plots in one sample (0 to 65535).
        multiplier: every distance is multiplied by it for sampling.
        seed: the random seed (0 to 4294967295); None seeds from the clock.
            The seed used is in ``Result.record["seed"]``.
        id, x, y, predictor, response: column names.
        responses: a second table (id, x, y, response columns): ``plots``
            then carries the predictor, and the k-th plot taken from
            ``plots`` is paired with the k-th taken from ``responses``.
        buffers: predictor columns mapped to buffer radii
            (``{"elev_100": 100, "elev_250": 250}``): Plot-Buffer data, whose
            predictor for a distance is the buffer nearest below it
            (outside) or above it (inside).
        coordinates: ``"planar"`` or ``"lonlat"`` for tables without a CRS
            (default planar); given with a CRS, it must agree with it.
        moran: compute Moran's I of every sample's residuals.
        moran_weights: ``"inverse"`` (1/d) or ``"inverse_squared"`` (1/d²).
        functional_stability: None (off) or a dict with ``max_order``
            (1-5, default 3), ``percentage`` (1-100, default 100) and
            ``test`` (``"documented"``; ``"nested"`` is refused until the
            library has it).
        duplicates: allow a sample to repeat an earlier one of its distance.
        retrials: repeated samples tolerated before the run stops.
        unique: no plot may appear in two samples of a distance.
        report_zero_regressions: keep samples with fewer than two plots or
            a fitted line of intercept and slope 0.
        scale_of_effect: with ``buffers`` of two or more radii, fit every
            reported sample also on the predictor of each radius: the
            result gets the table ``scale`` and the aggregated table ends
            with ``SE_BEST_r`` and ``SE_RR_r`` per radius r. Other data
            raise TavioError.
        threads: how many threads run the constraints at once, 1 to 1024;
            None uses every processor the process may use. Every number
            gives the same results.

    Returns:
        a Result with ``aggregated``, ``raw``, ``moran``, ``scale``,
        ``samples`` and ``record``.

    Raises:
        TavioError: bad input (naming the column or the row) or a fault of
            the run (the documented text and its detail).
        KeyboardInterrupt: on Ctrl-C; the run stops after its current sample.
            Python delivers Ctrl-C to its main thread only, so an analysis
            on another thread runs to its end.

    Warnings (``TavioWarning``) report what the program writes as WARNING
    lines.
    """
    if type not in ("outside", "inside"):
        raise TavioError(f"tavio: type must be 'outside' or 'inside', not {type!r}")
    if moran_weights not in MORAN_WEIGHTS:
        raise TavioError(f"tavio: moran_weights must be 'inverse' or 'inverse_squared', "
                         f"not {moran_weights!r}")
    if isinstance(multiplier, bool) or not isinstance(multiplier, (int, float, np.number)) \
            or not math.isfinite(multiplier) or multiplier <= 0:
        raise TavioError(f"tavio: multiplier must be a finite number above 0, not {multiplier!r}")
    settings = {
        "distances": _distances(distances), "type": type,
        "iterations": _count(iterations, "iterations", 0, UINT16_MAX),
        "max_plots": _count(max_plots, "max_plots", 0, UINT16_MAX),
        "multiplier": float(multiplier), "seed": _seed(seed),
        "moran": _flag(moran, "moran"), "moran_weights": MORAN_WEIGHTS[moran_weights],
        "functional_stability": _functional_stability(functional_stability),
        "duplicates": _flag(duplicates, "duplicates"),
        "retrials": _count(retrials, "retrials", 0, 2**31 - 1),
        "unique": _flag(unique, "unique"),
        "report_zero_regressions": _flag(report_zero_regressions, "report_zero_regressions"),
        "scale_of_effect": _flag(scale_of_effect, "scale_of_effect"),
        "threads": None if threads is None else _count(threads, "threads", 1, MAXIMUM_THREADS),
    }
    data, settings["coordinates"], settings["pairing"] = _plot_data(
        plots, responses, buffers, coordinates, id, x, y, predictor, response)
    tables = _tavio.analyse(data, settings, _interactive())
    result = Result(tables, duplicates=settings["duplicates"], unique=settings["unique"],
                    functional_stability=settings["functional_stability"] is not None,
                    moran=settings["moran"])
    _warn(result)
    return result


def run_config(path: str) -> Result:
    """Runs the tavio configuration file at `path` (Plot-Buffer or Plot-Plot)
    and the data files it names (relative to the working directory), and
    returns its results (with ``scale`` when the configuration turns the
    scale of effect on); no result file is written.

    Raises:
        TavioError: a fault of the configuration, the data or the run.
    """
    tables = _tavio.run_config(str(path), _interactive())
    settings = _record_settings(tables["record"])
    result = Result(tables, duplicates=_yes(settings.get("Configuration/DuplicateSamples/Allow")),
                    unique=_yes(settings.get("Configuration/UniqueSamples/Enforce")),
                    functional_stability=_yes(settings.get(
                        "Configuration/FunctionalStability/Enable")),
                    moran=bool(tables["has_moran"]) or _yes(settings.get(
                        "Configuration/SpatialAutocorrelation/Enable")))
    _warn(result)
    return result


def thin(plots: Table, distance: float, reps: int = 1, seed: Optional[int] = None,
         id: str = "id", x: str = "x", y: str = "y",
         coordinates: Optional[str] = None) -> pd.DataFrame:
    """Draws `reps` samples in which every two plots lie farther apart than
    `distance`, each as large as its random order allows (every plot that
    can still be taken is taken; there is no maximum size).

    Args:
        plots: a DataFrame, a dict of arrays or a GeoDataFrame of points
            (whose CRS decides planar or lon/lat as in ``analyse``).
        distance: the least distance between two plots of a sample (metres
            for lon/lat).
        reps: how many samples (1 to 4294967295).
        seed: the random seed; None seeds from the clock.
        id, x, y: column names (x and y are not read from a GeoDataFrame).
        coordinates: ``"planar"`` or ``"lonlat"`` for tables without a CRS.

    Returns:
        a DataFrame with the columns ``rep`` (1-based) and ``id``, one row per
        plot taken, in the order taken.
    """
    if isinstance(distance, bool) or not isinstance(distance, (int, float, np.number)) \
            or not math.isfinite(distance) or distance < 0:
        raise TavioError(f"tavio: distance must be a finite number of 0 or more, "
                         f"not {distance!r}")
    table = PlotTable(plots, "plots", coordinates)
    plot_set = table.plot_set(id, x, y, None)
    samples = _tavio.thin(plot_set, table.coordinates == "lonlat", float(distance),
                          _count(reps, "reps", 1, UINT32_MAX), _seed(seed))
    ids = np.array(plot_set["ids"], dtype=object)
    positions = np.concatenate(samples) if samples else np.zeros(0, dtype=np.int64)
    rep = np.repeat(np.arange(1, len(samples) + 1), [len(sample) for sample in samples])
    return pd.DataFrame({"rep": rep.astype(np.int64), "id": ids[positions.astype(np.int64)]})


def _record_settings(record_text: str) -> Dict[str, Any]:
    """The settings a configuration run read, from its record."""
    record = json.loads(record_text) if record_text else {}
    return record.get("configuration", {}).get("settings", {}) or {}


def _yes(text: Any) -> bool:
    """A configuration flag's text: true exactly for yes and YES."""
    return text in ("yes", "YES")


def _warn(result: Result) -> None:
    for text in result.warnings:
        warnings.warn(text, TavioWarning, stacklevel=3)
