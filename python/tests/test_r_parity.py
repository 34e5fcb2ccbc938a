# SPDX-License-Identifier: GPL-3.0-or-later
"""R's tavio_analyse and Python's analyse give the same tables on the same
data (run when R and its tavio package are installed)."""
import shutil
import subprocess

import numpy as np
import pandas as pd
import pytest

import tavio

# Runs tavio_analyse on the plots in args[1] with the arguments in the R
# text args[2], and writes the tables named in args[3] (comma-separated) to
# args[4], args[5], ...
R_SCRIPT = r"""
args <- commandArgs(trailingOnly = TRUE)
suppressPackageStartupMessages(library(tavio))
plots <- read.csv(args[1], colClasses = c(id = "character"))
result <- do.call(tavio_analyse, c(list(plots), eval(parse(text = args[2]))))
as_text <- function(table) {
  for (name in names(table)) {
    if (is.numeric(table[[name]])) {
      values <- as.double(table[[name]])
      table[[name]] <- ifelse(is.na(values), "INVALID", sprintf("%.10g", values))
    }
  }
  table
}
tables <- strsplit(args[3], ",")[[1]]
for (k in seq_along(tables)) {
  write.csv(as_text(result[[tables[k]]]), args[k + 3], row.names = FALSE)
}
"""

BUFFERS = {"b5": 5.0, "b15": 15.0, "b40": 40.0}


def co_located_plots(table):
    return table


def buffer_plots(table):
    return table.assign(**{column: table["predictor"] + 0.4 * k * np.sin(table["y"] * k)
                           for k, column in enumerate(BUFFERS, 1)})


# Each case: the plots, the arguments in R and in Python, the tables compared.
CASES = {
    "co-located with Moran's I and functional stability": (
        co_located_plots,
        "list(distances = c(5, 12), iterations = 30, seed = 4, moran = TRUE, "
        "functional_stability = list(max_order = 2L, percentage = 100L))",
        dict(distances=[5.0, 12.0], iterations=30, seed=4, moran=True,
             functional_stability={"max_order": 2, "percentage": 100}),
        ("aggregated", "raw", "moran", "samples")),
    "buffers with the scale of effect on three threads": (
        buffer_plots,
        "list(distances = c(6, 16, 45), iterations = 30, seed = 5, threads = 3, "
        "buffers = c(b5 = 5, b15 = 15, b40 = 40), scale_of_effect = TRUE)",
        dict(distances=[6.0, 16.0, 45.0], iterations=30, seed=5, threads=3, buffers=BUFFERS,
             scale_of_effect=True),
        ("aggregated", "raw", "scale", "samples")),
}


def r_has_tavio() -> bool:
    if shutil.which("Rscript") is None:
        return False
    found = subprocess.run(["Rscript", "-e", "quit(status = !requireNamespace('tavio'))"],
                           capture_output=True)
    return found.returncode == 0


def as_text(table: pd.DataFrame) -> pd.DataFrame:
    text = table.copy()
    for name in text.columns:
        if pd.api.types.is_numeric_dtype(text[name]):
            values = text[name].to_numpy(dtype=np.float64)
            text[name] = ["INVALID" if np.isnan(v) else "%.10g" % v for v in values]
        else:
            text[name] = text[name].astype(str)
    return text.reset_index(drop=True)


@pytest.mark.skipif(not r_has_tavio(), reason="R or its tavio package is not installed")
@pytest.mark.parametrize("plots, r_arguments, arguments, tables", CASES.values(), ids=CASES)
def test_r_and_python_give_the_same_tables(tmp_path, co_located, plots, r_arguments, arguments,
                                           tables):
    table = plots(co_located)
    data = tmp_path / "plots.csv"
    table.to_csv(data, index=False, float_format="%.17g")
    outputs = [tmp_path / f"{name}.csv" for name in tables]
    (tmp_path / "run.R").write_text(R_SCRIPT)
    subprocess.run(["Rscript", str(tmp_path / "run.R"), str(data), r_arguments,
                    ",".join(tables), *map(str, outputs)], check=True)
    result = tavio.analyse(table, **arguments)
    for name, path in zip(tables, outputs):
        from_r = pd.read_csv(path, dtype=str, keep_default_na=False)
        pd.testing.assert_frame_equal(as_text(getattr(result, name)), from_r, check_names=False,
                                      obj=name)
