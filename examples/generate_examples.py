#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the bundled example data sets of Tavio.

Plots are scattered over a 10 km x 10 km plane with a smooth random
"landscape" field on it (a sum of Gaussian bumps). The response measured on a
plot is a linear function of the field smoothed over about 500 m around it,
plus noise; the predictor of a circular buffer of radius r is the mean of the
field over that buffer. So the relation between predictor and response is
real, strongest for buffers near 500 m, and weakens as plots come close
enough to share their surroundings.

  plot_buffer/  distances.csv (matrix), predictors.csv (one column per
                buffer radius), responses.csv
  plot_plot/    predictors.csv and responses.csv (id;x;y;value), two
                separate sets of plots with coordinates
  lonlat/       the same kind of data with longitude and latitude in
                degrees: the plane laid onto the globe at 61 degrees north,
                across the 180th meridian
  scale_of_effect/
                coordinates.csv, predictors.csv (buffers of 100, 250, 500,
                1000 and 2000 m), responses.csv: a response that depends on
                the buffer of 500 m exactly, plus spatially autocorrelated
                noise, so that the scale of effect is known

The output is the same on every run (fixed seed). Usage:
  python3 examples/generate_examples.py [output directory]
"""

import math
import os
import random
import sys

EXTENT = 10000.0
BUFFER_RADII = [100, 250, 500, 1000, 2000]
RESPONSE_SCALE = 500.0


def make_field(rng, bumps=40, smallest=400, largest=1500):
    """A sum of `bumps` Gaussian bumps of widths (standard deviations) from
    `smallest` to `largest` metres."""
    centres = [(rng.uniform(0, EXTENT), rng.uniform(0, EXTENT), rng.uniform(smallest, largest),
                rng.uniform(-1.0, 1.0)) for _ in range(bumps)]

    def field(x, y):
        return sum(a * math.exp(-((x - cx) ** 2 + (y - cy) ** 2) / (2 * s * s))
                   for cx, cy, s, a in centres)
    return field


def buffer_mean(field, x, y, radius, rings=3, per_ring=8):
    """Mean of the field over a disc, from its centre and a few rings."""
    total, weight = field(x, y), 1.0
    for ring in range(1, rings + 1):
        r = radius * ring / rings
        for k in range(per_ring * ring):
            angle = 2 * math.pi * k / (per_ring * ring)
            total += field(x + r * math.cos(angle), y + r * math.sin(angle))
            weight += 1.0
    return total / weight


def scatter(rng, count, first_id):
    # Numeric ids: the plots file records plots by the integer value of their id.
    return [(str(first_id + i), round(rng.uniform(0, EXTENT), 1),
             round(rng.uniform(0, EXTENT), 1)) for i in range(count)]


def response_of(rng, field, x, y):
    return 10.0 + 4.0 * buffer_mean(field, x, y, RESPONSE_SCALE) + rng.gauss(0, 0.4)


def write_lines(path, lines):
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def write_plot_buffer(directory, rng, field, count=300):
    plots = scatter(rng, count, 1)
    os.makedirs(directory, exist_ok=True)
    matrix = ["ID;" + ";".join(pid for pid, _, _ in plots)]
    for pid, x, y in plots:
        row = [f"{math.hypot(x - ox, y - oy):.1f}" for _, ox, oy in plots]
        matrix.append(pid + ";" + ";".join(row))
    write_lines(os.path.join(directory, "distances.csv"), matrix)
    predictors = ["ID;" + ";".join(str(r) for r in BUFFER_RADII)]
    for pid, x, y in plots:
        values = [f"{buffer_mean(field, x, y, r):.4f}" for r in BUFFER_RADII]
        predictors.append(pid + ";" + ";".join(values))
    write_lines(os.path.join(directory, "predictors.csv"), predictors)
    write_lines(os.path.join(directory, "responses.csv"),
                [f"{pid};{response_of(rng, field, x, y):.3f}" for pid, x, y in plots])


def write_plot_plot(directory, rng, field, predictor_count=400, response_count=350):
    os.makedirs(directory, exist_ok=True)
    predictors = [f"{pid};{x};{y};{buffer_mean(field, x, y, RESPONSE_SCALE):.4f}"
                  for pid, x, y in scatter(rng, predictor_count, 1001)]
    write_lines(os.path.join(directory, "predictors.csv"), ["ID;X;Y;VALUE"] + predictors)
    responses = [f"{pid};{x};{y};{response_of(rng, field, x, y):.3f}"
                 for pid, x, y in scatter(rng, response_count, 2001)]
    write_lines(os.path.join(directory, "responses.csv"), ["ID;X;Y;VALUE"] + responses)


def to_lonlat(x, y, lon0=179.9, lat0=61.0):
    """Degrees of a point x metres east and y metres north of (lon0, lat0),
    with longitudes kept within -180..180."""
    lat = lat0 + y / 111_400.0
    lon = lon0 + x / (111_320.0 * math.cos(math.radians(lat0)))
    return round((lon + 180.0) % 360.0 - 180.0, 6), round(lat, 6)


def write_lonlat(directory, rng, field, predictor_count=400, response_count=350):
    os.makedirs(directory, exist_ok=True)
    for name, count, first_id, value in (
            ("predictors.csv", predictor_count, 1001,
             lambda x, y: f"{buffer_mean(field, x, y, RESPONSE_SCALE):.4f}"),
            ("responses.csv", response_count, 2001,
             lambda x, y: f"{response_of(rng, field, x, y):.3f}")):
        lines = ["ID;LON;LAT;VALUE"]
        for pid, x, y in scatter(rng, count, first_id):
            lon, lat = to_lonlat(x, y)
            lines.append(f"{pid};{lon};{lat};{value(x, y)}")
        write_lines(os.path.join(directory, name), lines)


SCALE_RADII = [100, 250, 500, 1000, 2000]
SCALE_TRUE_RADIUS = 500


def write_scale_of_effect(directory, rng, count=400):
    """A landscape with structure at every scale of the buffers, and a
    response that is 2 + 3 times its mean over the 500 m buffer, plus a smooth
    noise field (correlated over some 2 km) and a little white noise. The
    predictors of the other radii are correlated with the true one, and the
    noise makes near plots alike: only samples of plots far apart show the
    true radius clearly."""
    landscape = make_field(rng, bumps=400, smallest=150, largest=800)
    noise = make_field(rng, bumps=60, smallest=1000, largest=2000)
    plots = scatter(rng, count, 1)
    os.makedirs(directory, exist_ok=True)
    write_lines(os.path.join(directory, "coordinates.csv"),
                [f"{pid};{x};{y}" for pid, x, y in plots])
    predictors = ["ID;" + ";".join(str(r) for r in SCALE_RADII)]
    responses = []
    for pid, x, y in plots:
        means = {r: buffer_mean(landscape, x, y, r) for r in SCALE_RADII}
        predictors.append(pid + ";" + ";".join(f"{means[r]:.6f}" for r in SCALE_RADII))
        value = (2.0 + 3.0 * means[SCALE_TRUE_RADIUS] + 0.8 * noise(x, y) +
                 rng.gauss(0, 0.1))
        responses.append(f"{pid};{value:.6f}")
    write_lines(os.path.join(directory, "predictors.csv"), predictors)
    write_lines(os.path.join(directory, "responses.csv"), responses)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    rng = random.Random(20071215)
    field = make_field(rng)
    write_plot_buffer(os.path.join(root, "plot_buffer"), rng, field)
    write_plot_plot(os.path.join(root, "plot_plot"), rng, field)
    write_lonlat(os.path.join(root, "lonlat"), random.Random(61), field)
    write_scale_of_effect(os.path.join(root, "scale_of_effect"), random.Random(SCALE_TRUE_RADIUS))


if __name__ == "__main__":
    main()
