#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tavio.analyse on co-located plots against the program on the same work.

N co-located plots (default 100,000) on a square of 10,000 units, their
predictor and response; OUTSIDE samples of at most 30 plots at several
distances, the same seed and the same threads on both sides (THREADS, or
each side's default). The program reads co-located plots as Plot-Buffer
data with one buffer from a coordinate file, which draws the same samples
(the benchmark checks that the aggregated rows agree). It runs at Log_Level
ERROR on files written beforehand (its reading is timed, as analyse's
conversion of the DataFrame is); analyse starts from the DataFrame in
memory. Each side runs REPEATS times (default 3); the medians of the wall
times and their ratio are printed, and the peak memory of both.

Usage (Debian's interpreter, with the module importable):
  PYTHONPATH=build-python/python /usr/bin/python3 bench/python_colocated_bench.py \
      build-python/tavio [N] [ITERATIONS] [THREADS] [REPEATS]
  (THREADS 0: each side's default)
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np
import pandas as pd

import tavio

DISTANCES = [25.0, 50.0, 100.0, 200.0, 400.0, 800.0]


def configuration(iterations: int, threads: "int | None") -> str:
    threads_element = f"<Threads>{threads}</Threads>" if threads else ""
    distances = "".join(f"<Value>{d!r}</Value>" for d in DISTANCES)
    return f"""<Tavio><Configuration><Number_Of_Iterations>{iterations}</Number_Of_Iterations>
<Maximum_Plots_Per_Iteration>30</Maximum_Plots_Per_Iteration>
<Report_Zero_Regressions>yes</Report_Zero_Regressions>
<DuplicateSamples><Allow>yes</Allow><Retrials>100</Retrials></DuplicateSamples>
<UniqueSamples><Enforce>no</Enforce></UniqueSamples>
<FunctionalStability><Enable>no</Enable></FunctionalStability>
<Statistics>yes</Statistics><WritePlots>no</WritePlots><Random_Seed>7</Random_Seed>
<Log_Level>ERROR</Log_Level>{threads_element}</Configuration>
<PlotSet><Type>Plot-Buffer</Type>
<InputFiles><Plot_Coordinates>coordinates.csv</Plot_Coordinates>
<Predictor_Variables>predictors.csv</Predictor_Variables>
<Response_Variables>responses.csv</Response_Variables></InputFiles>
<OutputFiles><BaseName>bench</BaseName><TimeStamp>no</TimeStamp></OutputFiles>
<Constraints><Multiplier>1</Multiplier><SampleType>outside</SampleType>
<Distance>{distances}</Distance></Constraints></PlotSet></Tavio>
"""


def write_files(directory: Path, plots: pd.DataFrame) -> None:
    """The coordinates, the predictor of one buffer (radius 1, below every
    distance) and the response, every double written to read back exactly."""
    plots[["id", "x", "y"]].to_csv(directory / "coordinates.csv", sep=";", index=False,
                                   header=False, float_format="%.17g")
    predictors = plots[["id", "predictor"]].rename(columns={"id": "ID", "predictor": "1"})
    predictors.to_csv(directory / "predictors.csv", sep=";", index=False, float_format="%.17g")
    plots[["id", "response"]].to_csv(directory / "responses.csv", sep=";", index=False,
                                     header=False, float_format="%.17g")


def aggregated_text(path: Path) -> list:
    return [line.split(",")[:-1] for line in path.read_text().splitlines()[1:]]


def program_seconds(program: str, directory: Path) -> float:
    for name in directory.glob("bench_*"):
        name.unlink()
    start = time.perf_counter()
    subprocess.run([program, "tavio.xml"], cwd=directory, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main() -> None:
    program = os.path.abspath(sys.argv[1])
    given = sys.argv[2:]
    count, iterations, threads, repeats = (
        int(given[k]) if len(given) > k else default
        for k, default in enumerate((100000, 1000, 0, 3)))
    rng = np.random.default_rng(1)
    x, y = rng.uniform(0, 10000, count), rng.uniform(0, 10000, count)
    plots = pd.DataFrame({"id": np.arange(1, count + 1).astype(str), "x": x, "y": y,
                          "predictor": (x + y) / 2000})
    plots["response"] = plots["predictor"] * 2 + rng.normal(0, 1, count)
    with tempfile.TemporaryDirectory() as scratch:
        directory = Path(scratch)
        write_files(directory, plots)
        (directory / "tavio.xml").write_text(configuration(iterations, threads))
        program_times = [program_seconds(program, directory) for _ in range(repeats)]
        peak_kb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        program_rows = aggregated_text(directory / "bench_aggr.csv")
    module_times = []
    for _ in range(repeats):
        start = time.perf_counter()
        result = tavio.analyse(plots, DISTANCES, iterations=iterations, max_plots=30, seed=7,
                               threads=threads or None)
        # The program's raw file names every sample's plots: the samples
        # table is made within the time, too.
        len(result.samples)
        module_times.append(time.perf_counter() - start)
    module_rows = [[value if isinstance(value, str) else "INVALID" if value != value
                    else str(int(value)) if name == "RUNS" else "%.10g" % value
                    for name, value in row.items()]
                   for row in result.aggregated.to_dict("records")]
    program_median = statistics.median(program_times)
    module_median = statistics.median(module_times)
    print(f"{count} co-located plots, {len(DISTANCES)} distances x {iterations} iterations, "
          f"threads {threads or 'default'}, median of {repeats}")
    print(f"  program (Log_Level ERROR) {program_median:8.3f} s   peak {peak_kb / 1024:.0f} MB")
    print(f"  tavio.analyse + .samples  {module_median:8.3f} s   "
          f"peak {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024:.0f} MB "
          f"(the interpreter's, data included)")
    print(f"  ratio analyse / program   {module_median / program_median:8.3f}   "
          f"({len(result.raw)} samples, {len(result.samples)} sample rows)")
    print(f"  aggregated rows equal     {module_rows == program_rows}")


if __name__ == "__main__":
    main()
