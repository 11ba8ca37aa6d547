"""Builds the vantry package's compiled module with CMake, for pip.

    python3 -m venv --system-site-packages v && v/bin/pip install --no-build-isolation .

The module is the tree's own target _vantry, built without the application
and the tests; the package's Python half is python/vantry.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent
# The version has one home: the project line of the top CMakeLists.txt.
VERSION = re.search(r"project\(vantry VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)
# The cores to build on, at most this many unless CMAKE_BUILD_PARALLEL_LEVEL says otherwise.
MOST_JOBS = 4


class CMakeExtension(Extension):
    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
            "-DVANTRY_BUILD_APP=OFF", "-DVANTRY_BUILD_TESTS=OFF", f"-DPython_EXECUTABLE={sys.executable}",
        ]
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(os.cpu_count() or 1, MOST_JOBS)))
        subprocess.run(["cmake", "--build", str(build), "--target", ext.target, "-j", jobs], check=True)
        built = next((build / "python" / "vantry").glob(f"{ext.target}*.so"))
        destination = Path(self.get_ext_fullpath(ext.name))
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, destination)


setup(
    version=VERSION,
    packages=["vantry"],
    package_dir={"": "python"},
    ext_modules=[CMakeExtension("vantry._vantry", "_vantry")],
    cmdclass={"build_ext": CMakeBuild},
    # Apart from build/, which is CMake's in this tree.
    options={"build": {"build_base": "build-python"}},
)
