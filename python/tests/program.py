# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the tavio program on data and settings written by a test, and
compares its result files with the tables of a tavio.Result.

The program writes numbers with 10 significant digits (M and B rounded to
single precision with six decimals) and INVALID for what the module gives as
NaN; the comparison formats the module's numbers the same way and compares
text, so it holds to every written digit.
"""
import math
import os
import subprocess
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional, Sequence

import numpy as np
import pandas as pd

CHECKOUT = Path(__file__).resolve().parents[2]
COEFFICIENTS = ("M", "B")
COUNTS = ("RUN", "#PLOTS", "RUNS")


def program_path() -> Path:
    """The program built from this checkout: TAVIO_PROGRAM, else build-h/tavio
    or build/tavio."""
    given = os.environ.get("TAVIO_PROGRAM")
    candidates = [Path(given)] if given else [CHECKOUT / "build-h" / "tavio",
                                               CHECKOUT / "build" / "tavio"]
    for candidate in candidates:
        if candidate.is_file() and os.access(candidate, os.X_OK):
            return candidate
    raise RuntimeError("the tavio program is needed: set TAVIO_PROGRAM, or build it with "
                       "cmake -S . -B build-h && cmake --build build-h --target tavio")


def number_text(value: float, column: str) -> str:
    """A value as the program's result files write it."""
    if value is None or (isinstance(value, float) and not math.isfinite(value)):
        return "INVALID"
    if column in COEFFICIENTS:
        single = np.float32(value)
        return "INVALID" if not np.isfinite(single) else "%.6f" % float(single)
    if column in COUNTS:
        return str(int(value))
    if isinstance(value, str):
        return value
    return "%.10g" % value


@dataclass
class Settings:
    """The settings both sides run with, in the configuration's words."""
    distances: Sequence[float]
    sample_type: str = "outside"
    iterations: int = 40
    max_plots: int = 12
    multiplier: float = 1.0
    seed: int = 11
    duplicates: bool = True
    unique: bool = False
    report_zero_regressions: bool = True
    moran: bool = False
    functional_stability: Optional[Dict[str, int]] = None
    scale_of_effect: bool = False
    coordinates: str = "planar"
    pairing: Optional[str] = None
    files: Dict[str, str] = field(default_factory=dict)
    plot_set_type: str = "Plot-Plot"

    def analyse_arguments(self) -> dict:
        return dict(distances=list(self.distances), type=self.sample_type,
                    iterations=self.iterations, max_plots=self.max_plots,
                    multiplier=self.multiplier, seed=self.seed, duplicates=self.duplicates,
                    unique=self.unique, report_zero_regressions=self.report_zero_regressions,
                    moran=self.moran, functional_stability=self.functional_stability,
                    scale_of_effect=self.scale_of_effect)

    def xml(self) -> str:
        yes = lambda flag: "yes" if flag else "no"  # noqa: E731
        stability = "<Enable>no</Enable>"
        if self.functional_stability:
            stability = ("<Enable>yes</Enable>"
                         f"<Maximum_Order>{self.functional_stability['max_order']}</Maximum_Order>"
                         "<Percentage_Of_Runs>"
                         f"{self.functional_stability['percentage']}</Percentage_Of_Runs>")
        files = "".join(f"<{element}>{name}</{element}>" for element, name in self.files.items())
        pairing = f"<Pairing>{self.pairing}</Pairing>" if self.pairing else ""
        distances = "".join(f"<Value>{distance!r}</Value>" for distance in self.distances)
        return f"""<?xml version="1.0" encoding="UTF-8"?>
<Tavio>
  <Configuration>
    <Number_Of_Iterations>{self.iterations}</Number_Of_Iterations>
    <Maximum_Plots_Per_Iteration>{self.max_plots}</Maximum_Plots_Per_Iteration>
    <Report_Zero_Regressions>{yes(self.report_zero_regressions)}</Report_Zero_Regressions>
    <DuplicateSamples><Allow>{yes(self.duplicates)}</Allow><Retrials>100</Retrials></DuplicateSamples>
    <UniqueSamples><Enforce>{yes(self.unique)}</Enforce></UniqueSamples>
    <FunctionalStability>{stability}</FunctionalStability>
    <Statistics>yes</Statistics>
    <WritePlots>no</WritePlots>
    <Random_Seed>{self.seed}</Random_Seed>
    <Log_Level>ERROR</Log_Level>
    <SpatialAutocorrelation><Enable>{yes(self.moran)}</Enable></SpatialAutocorrelation>
    <ScaleOfEffect><Enable>{yes(self.scale_of_effect)}</Enable></ScaleOfEffect>
  </Configuration>
  <PlotSet>
    <Type>{self.plot_set_type}</Type>
    <Coordinates>{self.coordinates}</Coordinates>
    {pairing}
    <InputFiles>{files}</InputFiles>
    <OutputFiles><BaseName>results</BaseName><TimeStamp>no</TimeStamp></OutputFiles>
    <Constraints>
      <Multiplier>{self.multiplier!r}</Multiplier>
      <SampleType>{self.sample_type}</SampleType>
      <Distance>{distances}</Distance>
    </Constraints>
  </PlotSet>
</Tavio>
"""


def write_plot_file(path: Path, ids: Sequence[str], x: np.ndarray, y: np.ndarray,
                    values: np.ndarray) -> None:
    """A Plot-Plot file: a title line, then id;x;y;value with every double
    written so that it reads back exactly."""
    lines = ["ID;X;Y;VALUE"] + [f"{i};{a!r};{b!r};{v!r}" for i, a, b, v in
                                zip(ids, x.tolist(), y.tolist(), values.tolist())]
    path.write_text("\n".join(lines) + "\n")


def write_buffer_files(directory: Path, table: pd.DataFrame, buffers: Dict[str, float]) -> dict:
    """The coordinate, predictor and response files of Plot-Buffer data."""
    coordinates = [f"{i};{a!r};{b!r}" for i, a, b in
                   zip(table["id"], table["x"].tolist(), table["y"].tolist())]
    header = "ID;" + ";".join(repr(radius) for radius in buffers.values())
    predictors = [header] + [
        f"{i};" + ";".join(repr(v) for v in values) for i, values in
        zip(table["id"], table[list(buffers)].itertuples(index=False, name=None))]
    responses = [f"{i};{v!r}" for i, v in zip(table["id"], table["response"].tolist())]
    for name, lines in (("coordinates.csv", coordinates), ("predictors.csv", predictors),
                        ("responses.csv", responses)):
        (directory / name).write_text("\n".join(lines) + "\n")
    return {"Plot_Coordinates": "coordinates.csv", "Predictor_Variables": "predictors.csv",
            "Response_Variables": "responses.csv"}


@dataclass
class ProgramResults:
    raw: List[List[str]]
    raw_header: List[str]
    aggregated: List[List[str]]
    aggregated_header: List[str]
    moran: Optional[List[List[str]]]
    # The scale file's lines, its header first; None when it was not written.
    scale: Optional[List[List[str]]]


def read_csv_lines(path: Path) -> List[List[str]]:
    """The fields of every line; each field is followed by a comma."""
    lines = path.read_text().splitlines()
    return [line.split(",")[:-1] for line in lines]


def run_program(directory: Path, settings: Settings) -> ProgramResults:
    """Runs the program on `settings` in `directory` and reads its files."""
    (directory / "tavio.xml").write_text(settings.xml())
    completed = subprocess.run([str(program_path()), "tavio.xml"], cwd=directory,
                               capture_output=True, text=True, timeout=600)
    assert completed.returncode == 0, completed.stdout + completed.stderr
    raw = read_csv_lines(directory / "results_raw.csv")
    aggregated = read_csv_lines(directory / "results_aggr.csv")
    moran_path = directory / "results_moran.csv"
    moran = read_csv_lines(moran_path)[1:] if moran_path.exists() else None
    scale_path = directory / "results_scale.csv"
    scale = read_csv_lines(scale_path) if scale_path.exists() else None
    return ProgramResults(raw[1:], raw[0] if raw else [], aggregated[1:], aggregated[0], moran,
                          scale)


def table_text(table: pd.DataFrame, columns: Sequence[str]) -> List[List[str]]:
    return [[number_text(value, column) for column, value in zip(columns, row)]
            for row in table[list(columns)].itertuples(index=False, name=None)]


def sample_plot_fields(samples: pd.DataFrame) -> List[List[str]]:
    """The raw file's plot fields of every sample, from the long form."""
    fields: List[List[str]] = []
    for _, sample in samples.groupby(["constraint", "run"], sort=False):
        sample = sample.sort_values("position", kind="stable")
        if (sample["role"] == "plot").all():
            fields.append(sample["plot_id"].tolist())
        else:
            predictors = sample[sample["role"] == "predictor"]["plot_id"].tolist()
            responses = sample[sample["role"] == "response"]["plot_id"].tolist()
            fields.append([f"P_{p}/R_{r}" for p, r in zip(predictors, responses)])
    return fields


def assert_same_as_program(result, program: ProgramResults) -> None:
    """Every written field of the raw, aggregated, Moran and scale files
    equals the module's value in the program's format."""
    raw_columns = program.raw_header[:18]
    assert list(result.raw.columns[:18]) == raw_columns
    expected_raw = [line[:18] for line in program.raw]
    assert table_text(result.raw, raw_columns) == expected_raw
    # The plots of each sample with at least one plot, in the raw file's order.
    with_plots = [line[18:] for line in program.raw if line[18:]]
    assert sample_plot_fields(result.samples) == with_plots
    assert list(result.aggregated.columns) == program.aggregated_header
    assert table_text(result.aggregated, program.aggregated_header) == program.aggregated
    if program.moran is None:
        assert result.moran is None
    else:
        assert table_text(result.moran, list(result.moran.columns)) == program.moran
    if program.scale is None:
        assert result.scale is None
    else:
        assert [list(result.scale.columns)] + table_text(result.scale, program.scale[0]) \
            == program.scale
