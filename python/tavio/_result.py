# SPDX-License-Identifier: GPL-3.0-or-later
"""tavio.Result: the tables of one analysis, as pandas DataFrames with the
program's column names and INVALID as NaN, and the run record as a dict."""
import json
from functools import cached_property
from typing import Any, Dict, List, Optional, Sequence

import numpy as np
import pandas as pd

CONSTRAINT_COLUMNS = ("CONSTR", "S_TYPE", "C_VALUE", "C_MULTIP", "C_MVALUE")
RAW_STATISTICS = ("M", "B", "#PLOTS", "SST", "SSR", "SSE", "MSE", "F", "R-SQUARE", "R")
MORAN_STATISTICS = ("#PLOTS", "I", "E_I", "VAR_I", "Z", "P")
ROLES = ["predictor", "response", "plot"]
# The share of samples outside the interval that summary() and plot() give.
INTERVAL = (0.025, 0.975)


def constraint_columns(numbers: np.ndarray, constraints: Sequence[tuple]) -> Dict[str, np.ndarray]:
    """The five constraint columns for rows naming their 1-based constraint."""
    index = np.asarray(numbers, dtype=np.int64) - 1
    if len(constraints) == 0:
        index = index[:0]
    names, types, distances, multipliers = (np.array(values, dtype=kind) for values, kind in zip(
        zip(*constraints) if constraints else ((), (), (), ()),
        (object, object, np.float64, np.float64)))
    distance = distances[index]
    multiplier = multipliers[index]
    return {"CONSTR": names[index], "S_TYPE": types[index], "C_VALUE": distance,
            "C_MULTIP": multiplier, "C_MVALUE": distance * multiplier}


class Result:
    """The results of an analysis.

    Attributes:
        aggregated: one row per constraint: CONSTR, S_TYPE, C_VALUE, C_MULTIP,
            C_MVALUE, RUNS and the summaries of every quantity (as the
            program's aggregated file).
        raw: one row per reported sample: RUN, DUPLIC, UNIQUE, the constraint
            columns, M, B, #PLOTS, SST, SSR, SSE, MSE, F, R-SQUARE, R (as the
            program's raw file; its plot ids are in `samples`), and FS_ORDER,
            the order the functional-stability test chose, when it is on.
        moran: one row per reported sample with Moran's I of its residuals
            (RUN, CONSTR, S_TYPE, C_VALUE, C_MVALUE, #PLOTS, I, E_I, VAR_I, Z,
            P), or None when it was not computed.
        scale: one row per reported sample with its scale-of-effect fits
            (RUN and the five constraint columns, then per buffer radius r
            the slope M_r, the R-square RR_r and the AIC AIC_r, and BEST,
            the radius of least AIC), or None when they were not computed.
        samples: the plots of every reported sample in long form: constraint,
            distance, sample_type, run, position, role, plot_id, value (made
            when first read: it has a row per plot of every sample).
        record: the run record (seed, settings, per-constraint counts, times).
        warnings: the texts of the run's warnings.
    """

    aggregated: pd.DataFrame
    raw: pd.DataFrame
    moran: Optional[pd.DataFrame]
    scale: Optional[pd.DataFrame]
    record: Dict[str, Any]
    warnings: List[str]

    def __init__(self, tables: Dict[str, Any], duplicates: bool, unique: bool,
                 functional_stability: bool, moran: bool) -> None:
        constraints = tables["constraints"]
        self.record = json.loads(tables["record"]) if tables["record"] else {}
        self.warnings = list(tables["warnings"])
        self._raw_constraint = np.asarray(tables["raw"]["constraint"], dtype=np.int64)
        self.raw = self._raw_table(tables["raw"], constraints, duplicates, unique,
                                   functional_stability)
        self.moran = self._moran_table(tables["moran"], constraints) if moran else None
        self.scale = None if tables["scale"] is None else self._scale_table(tables["scale"])
        self.aggregated = self._aggregated_table(tables["aggregated"], constraints)
        self._samples_columns = (tables["samples"], constraints)

    @cached_property
    def samples(self) -> pd.DataFrame:
        table = self._samples_table(*self._samples_columns)
        del self._samples_columns
        return table

    @staticmethod
    def _raw_table(raw: Dict[str, np.ndarray], constraints: Sequence[tuple], duplicates: bool,
                   unique: bool, functional_stability: bool) -> pd.DataFrame:
        rows = len(raw["RUN"])
        columns: Dict[str, Any] = {
            "RUN": raw["RUN"].astype(np.int64),
            "DUPLIC": np.full(rows, "YES" if duplicates else "NO", dtype=object),
            "UNIQUE": np.full(rows, "YES" if unique else "NO", dtype=object),
        }
        columns.update(constraint_columns(raw["constraint"], constraints))
        columns.update({name: raw[name] for name in RAW_STATISTICS})
        columns["#PLOTS"] = raw["#PLOTS"].astype(np.int64)
        if functional_stability:
            columns["FS_ORDER"] = raw["FS_ORDER"]
        return pd.DataFrame(columns)

    @staticmethod
    def _moran_table(moran: Dict[str, np.ndarray], constraints: Sequence[tuple]) -> pd.DataFrame:
        columns: Dict[str, Any] = {"RUN": moran["RUN"].astype(np.int64)}
        constraint = constraint_columns(moran["constraint"], constraints)
        columns.update({name: constraint[name] for name in ("CONSTR", "S_TYPE", "C_VALUE",
                                                            "C_MVALUE")})
        columns.update({name: moran[name] for name in MORAN_STATISTICS})
        columns["#PLOTS"] = moran["#PLOTS"].astype(np.int64)
        return pd.DataFrame(columns)

    def _scale_table(self, scale: Dict[str, np.ndarray]) -> pd.DataFrame:
        columns: Dict[str, Any] = {name: self.raw[name].to_numpy()
                                   for name in ("RUN",) + CONSTRAINT_COLUMNS}
        columns.update(scale)
        return pd.DataFrame(columns)

    @staticmethod
    def _aggregated_table(aggregated: Dict[str, np.ndarray],
                          constraints: Sequence[tuple]) -> pd.DataFrame:
        columns: Dict[str, Any] = constraint_columns(aggregated["constraint"], constraints)
        columns.update({name: values for name, values in aggregated.items()
                        if name != "constraint"})
        table = pd.DataFrame(columns)
        if "RUNS" in table:
            table["RUNS"] = table["RUNS"].astype(np.int64)
        return table

    @staticmethod
    def _samples_table(samples: Dict[str, Any], constraints: Sequence[tuple]) -> pd.DataFrame:
        constraint = constraint_columns(samples["constraint"], constraints)
        role = samples["role"]
        # A plot is named by its number in the list of its role (the response
        # list for responses, the other for predictors and Plot-Buffer plots).
        plot_id = np.empty(len(role), dtype=object)
        for ids, rows in ((samples["ids"][0], role != 1), (samples["ids"][1], role == 1)):
            plot_id[rows] = np.array(ids, dtype=object)[samples["plot"][rows]]
        return pd.DataFrame({
            "constraint": samples["constraint"].astype(np.int64),
            "distance": constraint["C_VALUE"],
            "sample_type": constraint["S_TYPE"],
            "run": samples["run"].astype(np.int64),
            "position": samples["position"].astype(np.int64),
            "role": pd.Categorical.from_codes(role, ROLES),
            "plot_id": plot_id,
            "value": samples["value"],
        })

    def _by_constraint(self, table: pd.DataFrame, column: str) -> List[np.ndarray]:
        """The values of `column` of the raw or Moran table, per aggregated row."""
        numbers = range(1, len(self.aggregated) + 1)
        values = table[column].to_numpy(dtype=np.float64)
        return [values[self._raw_constraint == number] for number in numbers]

    def summary(self) -> pd.DataFrame:
        """One row per distance: the distance, its sample type, RUNS, the mean
        and the 95% interval (2.5% and 97.5% quantiles over the samples) of
        the slope and of R-square, and with Moran's I the mean z."""
        table = pd.DataFrame({"distance": self.aggregated["C_VALUE"],
                              "sample_type": self.aggregated["S_TYPE"],
                              "RUNS": self.aggregated.get("RUNS")})
        for column, label in (("M", "slope"), ("R-SQUARE", "r_square")):
            spread = [_mean_interval(values) for values in self._by_constraint(self.raw, column)]
            for k, suffix in enumerate(("mean", "lower", "upper")):
                table[f"{label}_{suffix}"] = [row[k] for row in spread]
        if self.moran is not None:
            table["moran_z_mean"] = [_mean_interval(values)[0]
                                     for values in self._by_constraint(self.moran, "Z")]
        return table

    def plot(self, quantity: str = "R-SQUARE", ax: Any = None) -> Any:
        """Draws `quantity` (a column of `raw`, or I, Z or P of `moran`)
        against distance: its mean per constraint and the band of its 95%
        interval, one line per sample type. Needs matplotlib; returns the
        matplotlib Axes."""
        try:
            import matplotlib.pyplot as pyplot
        except ImportError as missing:
            raise ImportError("Result.plot needs matplotlib (Debian: python3-matplotlib)") \
                from missing
        if quantity in self.raw.columns and quantity in RAW_STATISTICS + ("FS_ORDER",):
            table = self.raw
        elif self.moran is not None and quantity in ("I", "Z", "P"):
            table = self.moran
        else:
            known = list(RAW_STATISTICS) + (["I", "Z", "P"] if self.moran is not None else [])
            raise ValueError(f"plot: unknown quantity {quantity!r}; one of {known}")
        if ax is None:
            ax = pyplot.subplots()[1]
        spread = np.array([_mean_interval(values)
                           for values in self._by_constraint(table, quantity)]).reshape(-1, 3)
        for sample_type in pd.unique(self.aggregated["S_TYPE"]):
            rows = (self.aggregated["S_TYPE"] == sample_type).to_numpy()
            distance = self.aggregated["C_VALUE"].to_numpy()[rows]
            line = ax.plot(distance, spread[rows, 0], marker="o", label=f"{sample_type} mean")[0]
            ax.fill_between(distance, spread[rows, 1], spread[rows, 2], alpha=0.25,
                            color=line.get_color(), label=f"{sample_type} 95% of samples")
        ax.set_xlabel("distance")
        ax.set_ylabel(quantity)
        ax.legend()
        return ax

    def __repr__(self) -> str:
        return (f"<tavio.Result: {len(self.aggregated)} constraints, {len(self.raw)} samples "
                f"reported, seed {self.record.get('seed')}>")


def _mean_interval(values: np.ndarray) -> tuple:
    values = values[np.isfinite(values)]
    if len(values) == 0:
        return (np.nan, np.nan, np.nan)
    low, high = np.quantile(values, INTERVAL)
    return (float(np.mean(values)), float(low), float(high))
