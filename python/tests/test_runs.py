# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs on threads, interrupted runs, warnings and the input forms."""
import _thread
import signal
import threading
import time
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import tavio
from conftest import plot_table


def long_run_data(rng):
    return plot_table(rng, 4000, "L", "predictor", extent=1000.0).assign(
        response=lambda table: table["predictor"] + rng.normal(0, 1, len(table)))


def test_two_threads_give_the_sequential_results_in_less_time(rng):
    tables = [long_run_data(rng), long_run_data(rng)]
    arguments = dict(distances=[5.0, 10.0, 20.0, 40.0, 80.0, 160.0], iterations=4000,
                     max_plots=30, seed=3)

    def run(table):
        return tavio.analyse(table, **arguments)

    def in_turn():
        return [run(table) for table in tables]

    def on_two_threads():
        results = [None, None]

        def worker(k):
            results[k] = run(tables[k])

        threads = [threading.Thread(target=worker, args=(k,)) for k in range(2)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        return results

    def seconds(function):
        start = time.perf_counter()
        results = function()
        return time.perf_counter() - start, results

    def first(pair):
        return pair[0]

    run(tables[0])  # warm-up: page faults and caches
    # The best of three rounds of each, as other work on the machine only
    # ever adds time; the rounds alternate, so that a slow spell of the
    # machine slows both kinds alike.
    rounds = [(seconds(in_turn), seconds(on_two_threads)) for _ in range(3)]
    sequential_time, sequential = min((pair[0] for pair in rounds), key=first)
    parallel_time, parallel = min((pair[1] for pair in rounds), key=first)
    assert parallel_time <= 0.7 * sequential_time, (parallel_time, sequential_time)
    for alone, together in zip(sequential, parallel):
        for table in ("raw", "aggregated", "samples"):
            assert getattr(alone, table).equals(getattr(together, table)), table


def co_located_with_moran(table):
    return dict(plots=table, moran=True, functional_stability={"max_order": 2})


def buffers_with_scale_of_effect(table):
    buffers = {"b5": 5.0, "b15": 15.0, "b40": 40.0}
    table = table.assign(**{column: table["predictor"] + 0.3 * k
                            * np.cos(table["x"] * k) for k, column in enumerate(buffers, 1)})
    return dict(plots=table, buffers=buffers, scale_of_effect=True)


@pytest.mark.parametrize("data", [co_located_with_moran, buffers_with_scale_of_effect])
def test_every_number_of_threads_gives_the_same_tables(co_located, data):
    arguments = dict(distances=[5.0, 8.0, 12.0, 20.0, 35.0], iterations=40, max_plots=15,
                     seed=17, **data(co_located))
    one, *others = (tavio.analyse(threads=threads, **arguments) for threads in (1, 3, None))
    for other in others:
        for table in ("aggregated", "raw", "moran", "scale", "samples"):
            expected, got = getattr(one, table), getattr(other, table)
            if expected is None:
                assert got is None, table
            else:
                pd.testing.assert_frame_equal(got, expected, obj=table)


@pytest.mark.skipif(not Path("/proc/self/task").is_dir(), reason="needs Linux's /proc")
def test_threads_bounds_the_threads_a_run_starts(rng):
    table = long_run_data(rng).head(400)

    def peak_of_other_threads(threads):
        """The most threads seen besides this one and the run's caller."""
        before = len(list(Path("/proc/self/task").iterdir()))
        caller = threading.Thread(target=tavio.analyse, args=(table, [2.0 + k for k in range(6)]),
                                  kwargs=dict(iterations=4000, seed=1, threads=threads))
        caller.start()
        peak = 0
        while caller.is_alive():
            peak = max(peak, len(list(Path("/proc/self/task").iterdir())) - before - 1)
            time.sleep(0.002)
        caller.join()
        return peak

    assert peak_of_other_threads(1) == 0
    assert 1 <= peak_of_other_threads(3) <= 3


@pytest.fixture
def interruptible():
    """Ctrl-C raising KeyboardInterrupt, as in a terminal: a process started
    in the background of a shell ignores SIGINT, and interrupt_main then does
    nothing."""
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    yield
    signal.signal(signal.SIGINT, previous)


@pytest.mark.parametrize("threads", [1, 3])
def test_keyboard_interrupt_stops_a_run_and_the_next_one_runs(rng, threads, interruptible):
    table = long_run_data(rng)
    timer = threading.Timer(0.3, _thread.interrupt_main)
    start = time.perf_counter()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        tavio.analyse(table, [5.0] * 50, iterations=65535, threads=threads)
    assert time.perf_counter() - start < 5.0
    timer.join()
    assert len(tavio.analyse(table, [5.0], iterations=5, seed=1).raw) == 5


def test_warning_lines_become_tavio_warnings(co_located):
    # No sample of two plots: the constraint ends with RUNS 0.
    with pytest.warns(tavio.TavioWarning, match="RUNS 0") as caught:
        result = tavio.analyse(co_located, [5.0, 1000.0], iterations=3, seed=1,
                               report_zero_regressions=False)
    assert list(result.aggregated["RUNS"]) == [3, 0]
    assert [str(warning.message) for warning in caught] == result.warnings


def test_dicts_and_strided_arrays_give_the_dataframe_results(co_located):
    frame_result = tavio.analyse(co_located, [8.0], iterations=15, seed=2)
    doubled = {name: np.repeat(co_located[name].to_numpy(), 2)[::2]
               for name in ("x", "y", "predictor", "response")}
    assert not doubled["x"].flags.c_contiguous
    doubled["id"] = co_located["id"].to_numpy()
    dict_result = tavio.analyse(doubled, [8.0], iterations=15, seed=2)
    pd.testing.assert_frame_equal(frame_result.raw, dict_result.raw)
    integers = co_located.assign(x=(co_located["x"] * 1000).astype(int),
                                 y=(co_located["y"] * 1000).astype(int))
    assert len(tavio.analyse(integers, [8000.0], iterations=3, seed=2).raw) == 3


def test_summary_and_plot(co_located):
    result = tavio.analyse(co_located, [5.0, 10.0, 20.0], iterations=30, seed=2, moran=True)
    summary = result.summary()
    assert list(summary["distance"]) == [5.0, 10.0, 20.0]
    assert list(summary.columns[:3]) == ["distance", "sample_type", "RUNS"]
    assert (summary["slope_lower"] <= summary["slope_mean"]).all()
    assert (summary["slope_mean"] <= summary["slope_upper"]).all()
    assert "moran_z_mean" in summary
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    axes = result.plot("R-SQUARE")
    assert axes.get_ylabel() == "R-SQUARE"
    with pytest.raises(ValueError, match="unknown quantity"):
        result.plot("SLOPE")


def test_the_record_and_moran_table(co_located):
    off = tavio.analyse(co_located, [5.0], iterations=4, seed=8)
    assert off.moran is None
    on = tavio.analyse(co_located, [5.0], iterations=4, seed=8, moran=True)
    assert list(on.moran.columns) == ["RUN", "CONSTR", "S_TYPE", "C_VALUE", "C_MVALUE",
                                      "#PLOTS", "I", "E_I", "VAR_I", "Z", "P"]
    assert len(on.moran) == len(on.raw)
    assert on.record["seed"] == 8
