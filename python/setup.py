# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the extension tavio._tavio from the checkout's library sources.

The package is built from inside a Tavio checkout: the core's sources are
compiled from the checkout itself (every src/<layer>/*.cc but the charts and
the program's main), so there is one copy of them. The version is the
project's, read from the top CMakeLists.txt.
"""
import os
import re
import subprocess
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup

HERE = Path(__file__).resolve().parent
CHECKOUT = HERE.parent
CORE = CHECKOUT / "src"
LAYERS_LEFT_OUT = {"chart", "cli"}
LIBRARIES = ["tinyxml2", "geographiclib", "gsl", "libcrypto", "gdal"]


def project_version() -> str:
    text = (CHECKOUT / "CMakeLists.txt").read_text()
    return re.search(r"project\(Tavio VERSION ([0-9.]+)", text).group(1)


def core_sources() -> list:
    if not CORE.is_dir():
        raise SystemExit("the tavio package is built from a Tavio checkout: "
                         f"no library sources in {CORE}")
    sources = [path for path in sorted(CORE.glob("*/*.cc"))
               if path.parent.name not in LAYERS_LEFT_OUT and path.name != "main.cc"]
    return [relative(path) for path in sources]


def relative(path: Path) -> str:
    """setuptools takes source paths relative to this directory only."""
    return os.path.relpath(path, HERE)


def pkg_config(option: str) -> list:
    output = subprocess.run(["pkg-config", option, *LIBRARIES], check=True,
                            capture_output=True, text=True).stdout
    return output.split()


version = project_version()
binding_sources = [relative(path) for path in sorted((HERE / "src").glob("*.cc"))]
# At most 8 compilers at once, as the machine is shared; NPY_NUM_BUILD_JOBS
# sets another number.
ParallelCompile("NPY_NUM_BUILD_JOBS", default=min(8, os.cpu_count() or 1)).install()

extension = Pybind11Extension(
    "tavio._tavio",
    binding_sources + core_sources(),
    include_dirs=[str(CORE), str(CHECKOUT / "include"), str(HERE / "src")],
    define_macros=[("TAVIO_VERSION", f'"{version}"')],
    cxx_std=20,
    extra_compile_args=pkg_config("--cflags") + ["-O2", "-Wall", "-Wextra"],
    extra_link_args=pkg_config("--libs") + ["-pthread"],
)

setup(version=version, ext_modules=[extension], cmdclass={"build_ext": build_ext})
