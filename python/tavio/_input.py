# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns the user's tables into the plain columns the extension reads.

A table is a pandas DataFrame, a dict of equal-length arrays or a GeoPandas
GeoDataFrame of points (whose CRS decides between planar metres and
longitude/latitude). Every fault found here raises TavioError naming the
argument, the column and, where it applies, the row. Numeric columns are
handed over as float64 arrays; a column that already is one (contiguous)
is not copied.
"""
import sys
from typing import Any, Dict, List, Mapping, Optional, Sequence, Tuple

import numpy as np
import pandas as pd

from ._errors import TavioError

COORDINATE_KINDS = ("planar", "lonlat")


def is_geodataframe(table: Any) -> bool:
    """True for a GeoPandas GeoDataFrame; GeoPandas is looked at only when it
    was imported already (a GeoDataFrame cannot exist otherwise)."""
    geopandas = sys.modules.get("geopandas")
    return geopandas is not None and isinstance(table, geopandas.GeoDataFrame)


class PlotTable:
    """One table of plots as the analysis reads it: named columns, the row
    labels for messages and, for a GeoDataFrame, the coordinates from its
    point geometry and what its CRS says of them."""

    def __init__(self, table: Any, argument: str, coordinates: Optional[str]) -> None:
        self.argument = argument
        if coordinates is not None and coordinates not in COORDINATE_KINDS:
            raise TavioError(f"tavio: coordinates must be 'planar' or 'lonlat', not {coordinates!r}")
        self.geometry_xy: Optional[Tuple[np.ndarray, np.ndarray]] = None
        if is_geodataframe(table):
            self.columns: Mapping[str, Any] = table
            self.labels: Sequence[Any] = table.index
            self.coordinates = self._read_geometry(table, coordinates)
        elif isinstance(table, pd.DataFrame):
            self.columns = table
            self.labels = table.index
            self.coordinates = coordinates or "planar"
        elif isinstance(table, Mapping):
            self.columns = table
            lengths = {len(np.asarray(column)) for column in table.values()}
            if len(lengths) > 1:
                raise TavioError(f"tavio: the arrays of {argument} differ in length: "
                                 f"{sorted(lengths)}")
            self.labels = range(lengths.pop() if lengths else 0)
            self.coordinates = coordinates or "planar"
        else:
            raise TavioError(f"tavio: {argument} must be a pandas DataFrame, a dict of arrays "
                             f"or a GeoPandas GeoDataFrame, not {type(table).__name__}")

    def __len__(self) -> int:
        return len(self.labels)

    def _read_geometry(self, table: Any, coordinates: Optional[str]) -> str:
        geometry = table.geometry
        kinds = geometry.geom_type
        bad = [k for k, kind in enumerate(kinds) if kind != "Point"]
        if bad:
            k = bad[0]
            raise TavioError(f"tavio: {self.argument} holds a {kinds.iloc[k] or 'missing'} "
                             f"geometry at row {self.labels[k]!r}; only POINT geometries "
                             "are accepted")
        empty = np.flatnonzero(geometry.is_empty.to_numpy())
        if len(empty):
            raise TavioError(f"tavio: {self.argument} has an empty point at row "
                             f"{self.labels[empty[0]]!r}")
        x = geometry.x.to_numpy(dtype=np.float64)
        y = geometry.y.to_numpy(dtype=np.float64)
        crs = table.crs
        if crs is None:
            self.geometry_xy = (x, y)
            return coordinates or "planar"
        kind = "lonlat" if crs.is_geographic else "planar"
        if coordinates is not None and coordinates != kind:
            raise TavioError(f"tavio: coordinates={coordinates!r} contradicts the CRS of "
                             f"{self.argument} ({crs.to_string()}, "
                             f"{'geographic' if kind == 'lonlat' else 'projected'})")
        if kind == "planar":
            factor = crs.axis_info[0].unit_conversion_factor if crs.axis_info else 1.0
            x, y = x * factor, y * factor
        self.geometry_xy = (x, y)
        return kind

    def _column(self, name: str) -> Any:
        if not isinstance(name, str) and not isinstance(self.columns, Mapping):
            raise TavioError(f"tavio: a column name must be a text, not {name!r}")
        if name not in self.columns:
            raise TavioError(f"tavio: {self.argument} has no column {name!r}")
        return self.columns[name]

    def ids(self, name: str) -> List[str]:
        """The column `name` as texts; a missing id is an error naming its row."""
        column = pd.Series(np.asarray(self._column(name), dtype=object))
        missing = np.flatnonzero(column.isna().to_numpy())
        if len(missing):
            raise TavioError(f"tavio: column {name!r} of {self.argument} has a missing id "
                             f"at row {self.labels[missing[0]]!r}")
        return column.astype(str).tolist()

    def numbers(self, name: str, allow_missing: bool = True) -> np.ndarray:
        """The column `name` as float64 (NaN for missing values); when
        `allow_missing` is false, a missing value is an error naming its row."""
        column = self._column(name)
        values = column.to_numpy() if isinstance(column, pd.Series) else np.asarray(column)
        if values.dtype == object or values.dtype.kind not in "biuf":
            try:
                converted = pd.to_numeric(pd.Series(values), errors="raise")
            except (ValueError, TypeError):
                converted = None
            if converted is None or converted.dtype.kind not in "biuf" or values.dtype.kind == "b":
                raise TavioError(f"tavio: column {name!r} of {self.argument} is not numeric "
                                 f"({values.dtype})")
            values = converted.to_numpy()
        values = np.ascontiguousarray(values, dtype=np.float64)
        if values.ndim != 1:
            raise TavioError(f"tavio: column {name!r} of {self.argument} is not one-dimensional")
        if not allow_missing:
            missing = np.flatnonzero(~np.isfinite(values))
            if len(missing):
                raise TavioError(f"tavio: column {name!r} of {self.argument} has "
                                 f"{'NA' if np.isnan(values[missing[0]]) else 'a non-finite value'}"
                                 f" at row {self.labels[missing[0]]!r}")
        return values

    def coordinates_xy(self, x: str, y: str) -> Tuple[np.ndarray, np.ndarray]:
        """The plots' coordinates: from the point geometry of a GeoDataFrame,
        else from the columns `x` and `y`, which may hold no missing value."""
        if self.geometry_xy is not None:
            for axis, values in zip("xy", self.geometry_xy):
                missing = np.flatnonzero(~np.isfinite(values))
                if len(missing):
                    raise TavioError(f"tavio: the point geometry of {self.argument} has NA "
                                     f"{axis} at row {self.labels[missing[0]]!r}")
            return self.geometry_xy
        return self.numbers(x, allow_missing=False), self.numbers(y, allow_missing=False)

    def plot_set(self, id: str, x: str, y: str, values: Optional[str]) -> Dict[str, Any]:
        """The ids, coordinates and (with `values`) the measured values."""
        xs, ys = self.coordinates_xy(x, y)
        plot_set: Dict[str, Any] = {"ids": self.ids(id), "x": xs, "y": ys}
        if values is not None:
            plot_set["values"] = self.numbers(values)
        return plot_set


def check_unique_ids(ids: Sequence[str], argument: str, column: str,
                     labels: Sequence[Any]) -> None:
    """Co-located data pair plots by id, so an id may occur only once."""
    series = pd.Series(ids)
    repeated = np.flatnonzero(series.duplicated().to_numpy())
    if len(repeated):
        row = repeated[0]
        first = np.flatnonzero((series == series.iloc[row]).to_numpy())[0]
        raise TavioError(f"tavio: id {ids[row]!r} occurs twice in column {column!r} of "
                         f"{argument} (rows {labels[first]!r} and {labels[row]!r}); "
                         "co-located plots are paired by id")


def same_coordinates(first: PlotTable, second: PlotTable, argument: str) -> str:
    """The coordinate kind of two tables analysed together."""
    if first.coordinates != second.coordinates:
        raise TavioError(f"tavio: plots has {first.coordinates} coordinates and {argument} "
                         f"{second.coordinates} ones")
    return first.coordinates
