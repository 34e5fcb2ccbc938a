# SPDX-License-Identifier: GPL-3.0-or-later
"""Small generated data sets shared by the tests."""
import sys
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))


def plot_table(rng: np.random.Generator, count: int, prefix: str, value: str,
               extent: float = 100.0) -> pd.DataFrame:
    """`count` plots with ids prefix1.., coordinates in [0, extent)² and a
    value that grows with x, plus noise."""
    x = rng.uniform(0, extent, count)
    y = rng.uniform(0, extent, count)
    return pd.DataFrame({"id": [f"{prefix}{k}" for k in range(1, count + 1)], "x": x, "y": y,
                         value: 0.05 * x + rng.normal(0, 1, count)})


@pytest.fixture
def rng() -> np.random.Generator:
    return np.random.default_rng(20261231)


@pytest.fixture
def co_located(rng) -> pd.DataFrame:
    """80 plots that carry both a predictor and a response."""
    table = plot_table(rng, 80, "C", "predictor")
    table["response"] = 2.0 * table["predictor"] + rng.normal(0, 1, len(table))
    return table


@pytest.fixture
def predictor_plots(rng) -> pd.DataFrame:
    return plot_table(rng, 80, "P", "predictor")


@pytest.fixture
def response_plots(rng) -> pd.DataFrame:
    return plot_table(rng, 70, "R", "response")
