"""Shared fixtures: vantry-scan as the reference, and example images in every form."""

import json
import os
import pathlib
import subprocess

import numpy as np
import pytest
from PIL import Image

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"


@pytest.fixture(scope="session")
def vantry_scan():
    path = pathlib.Path(os.environ.get("VANTRY_SCAN", ROOT / "build" / "cli" / "vantry-scan"))
    assert path.is_file(), f"vantry-scan not found at {path} (set VANTRY_SCAN)"
    return path


def run_scan(vantry_scan, files, *args):
    """vantry-scan --format json over files: (records, exit status)."""
    done = subprocess.run([str(vantry_scan), "--format", "json", *args, *map(str, files)],
                          capture_output=True, env={**os.environ, "QT_QPA_PLATFORM": "offscreen"})
    return [json.loads(line) for line in done.stdout.decode().splitlines()], done.returncode


def without_timing(record):
    return {key: value for key, value in record.items() if key != "seconds"}


def as_json_results(results):
    """vantry.read's results in the form of vantry-scan's JSON "results"."""
    return [{
        "symbology": r.symbology,
        "aim": r.aim,
        "text": r.text,
        "data": r.data.decode("latin-1"),
        "corners": [list(corner) for corner in r.corners],
        "forward": r.forward,
        "gs1": r.gs1,
    } for r in results]


def _colour(grey):
    """A tinted RGB copy whose luma differs from the grey it came from."""
    g = grey.astype(np.uint16)
    return np.stack([g, (g * 3) // 4 + 40, 255 - (255 - g) // 2], axis=-1).astype(np.uint8)


def _sixteen_bit(grey):
    """16-bit grey whose values sit around the 8-bit ones, so the rounding to 8 bits matters."""
    y, x = np.indices(grey.shape)
    offset = (x * 7 + y * 3) % 257 - 128
    return np.clip(grey.astype(np.int64) * 257 + offset, 0, 65535).astype(np.uint16)


# Every kind of file the loader meets, made from one example: (kind, maker).
FILE_KINDS = {
    "grey": lambda grey: Image.fromarray(grey, "L"),
    "rgb": lambda grey: Image.fromarray(_colour(grey), "RGB"),
    "rgba": lambda grey: Image.fromarray(
        np.dstack([_colour(grey), (np.indices(grey.shape)[1] % 256).astype(np.uint8)]), "RGBA"),
    "palette": lambda grey: Image.fromarray(_colour(grey), "RGB").quantize(64),
    "grey16": lambda grey: Image.fromarray(_sixteen_bit(grey)),
}


@pytest.fixture(scope="session")
def example_files(tmp_path_factory):
    """{(kind, example name): path} for each example in each file kind."""
    folder = tmp_path_factory.mktemp("kinds")
    files = {}
    for example in ("ean13", "code128", "several-angles"):
        grey = np.asarray(Image.open(EXAMPLES / f"{example}.png").convert("L"))
        for kind, make in FILE_KINDS.items():
            path = folder / f"{example}-{kind}.png"
            make(grey).save(path)
            files[kind, example] = path
    return files
