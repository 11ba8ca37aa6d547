"""vantry.read: the same results as vantry-scan for every kind of input, options, errors."""

import pickle
import subprocess
import sys

import numpy as np
import pytest
from PIL import Image

import vantry
from vantry import _vantry

from conftest import EXAMPLES, FILE_KINDS, as_json_results, run_scan

COUNT = 3  # several-angles.png holds three symbols


def natural_array(path):
    """The file's pixels as the array a user would pass: 2-D grey, 3-D RGB or RGBA."""
    image = Image.open(path)
    return np.asarray(image) if image.mode in ("L", "RGB", "RGBA") else None


@pytest.mark.parametrize("kind", FILE_KINDS)
def test_every_input_kind_reads_as_vantry_scan_reads_the_file(vantry_scan, example_files, kind):
    for (file_kind, example), path in example_files.items():
        if file_kind != kind:
            continue
        records, _ = run_scan(vantry_scan, [path], "-n", str(COUNT))
        expected = records[0]["results"]
        assert expected, f"vantry-scan reads nothing in {path.name}"
        inputs = {"path": path, "str path": str(path), "PIL image": Image.open(path)}
        array = natural_array(path)
        if array is not None:
            inputs[f"{array.ndim}-D array"] = array
        for name, image in inputs.items():
            assert as_json_results(vantry.read(image, count=COUNT)) == expected, f"{path.name} as {name}"


def test_alpha_is_ignored_as_the_application_ignores_it():
    grey = np.asarray(Image.open(EXAMPLES / "ean13.png"))
    rgb = np.dstack([grey, grey, grey])
    transparent = np.dstack([rgb, np.zeros_like(grey)])
    assert vantry.read(transparent) == vantry.read(rgb) == vantry.read(grey)


def strided_views(grey, rgb):
    wide = np.zeros((grey.shape[0], 2 * grey.shape[1]), np.uint8)
    wide[:, ::2] = grey
    planes = np.ascontiguousarray(np.moveaxis(rgb, -1, 0))
    return {
        "every other column": wide[:, ::2],
        "column-major": np.asfortranarray(grey),
        "rows reversed": grey[::-1],
        "columns reversed": grey[:, ::-1],
        "a window": grey[10:-10, 5:-5],
        "channels from planes": np.moveaxis(planes, 0, -1),
        "BGR read backwards": rgb[..., ::-1][..., ::-1],
        "RGBA with padding": np.dstack([rgb, rgb])[..., :4],
    }


def test_strided_views_read_as_their_contiguous_copies():
    grey = np.asarray(Image.open(EXAMPLES / "several-angles.png"))
    rgb = FILE_KINDS["rgb"](grey)
    rgb = np.asarray(rgb)
    for name, view in strided_views(grey, rgb).items():
        results = vantry.read(view, count=COUNT)
        assert results, name
        assert results == vantry.read(np.ascontiguousarray(view), count=COUNT), name


# (keywords, vantry-scan options, example, whether the results differ from the defaults')
OPTION_CASES = [
    ({"symbologies": ["code39"]}, ["-s", "code39"], "ean13", True),
    ({"symbologies": "ean13,upca"}, ["-s", "ean13,upca"], "several-angles", True),
    ({"count": 3}, ["-n", "3"], "several-angles", True),
    ({"show_check_digit": False}, ["--hide-check-digit"], "ean13", True),
    ({"show_start_stop": True}, ["--show-start-stop"], "codabar", True),
    ({"upce_to_upca": True}, ["--upce-to-upca"], "upce", True),
    ({"verify_check_digit": True}, ["--verify-check-digit"], "code39", None),
    ({"code39_extended": True}, ["--code39-extended"], "code39", None),
    ({"add_ons": True}, ["--add-ons"], "ean13", None),
    ({"itf_min_digits": 4}, ["--itf-min-digits", "4"], "i2of5", None),
    ({"region": (0, 0, 60, 60)}, ["--region", "0,0,60,60"], "ean13", True),
    ({"region": (200, 300, 1150, 650)}, ["--region", "200,300,1150,650"], "several-angles", True),
    ({"try_harder": False}, ["--fast"], "ean13-half", True),
    ({"try_harder": True}, ["--try-harder"], "ean13-half", False),
]


@pytest.mark.parametrize("keywords, args, example, differs", OPTION_CASES,
                         ids=[str(case[0]) for case in OPTION_CASES])
def test_options_take_effect_as_on_the_command_line(vantry_scan, tmp_path, keywords, args, example, differs):
    path = EXAMPLES / f"{example}.png"
    if example == "ean13-half":  # too small for the sweep, read by the thorough engine
        image = Image.open(EXAMPLES / "ean13.png")
        image.resize((image.width // 2, image.height // 2), Image.BILINEAR).save(path := tmp_path / "half.png")
    records, _ = run_scan(vantry_scan, [path], *args)
    results = as_json_results(vantry.read(path, **keywords))
    assert results == records[0]["results"]
    if differs is not None:
        assert (results != as_json_results(vantry.read(path))) == differs


# (image, keywords, exception, words the message must hold)
def bad_inputs():
    grey = np.asarray(Image.open(EXAMPLES / "ean13.png"))
    return [
        (grey.astype(np.float32), {}, TypeError, "dtype uint8, got float32"),
        (grey.astype(bool), {}, TypeError, "dtype uint8"),
        (grey[0], {}, ValueError, "shape (399,)"),
        (np.dstack([grey, grey]), {}, ValueError, "3 (RGB) or 4 (RGBA) channels"),
        (grey[:, :, None, None], {}, ValueError, "shape (204, 399, 1, 1)"),
        (grey[:0], {}, ValueError, "empty"),
        ([[0, 255]], {}, TypeError, "expected a NumPy array, a PIL image or a path"),
        (42, {}, TypeError, "got int"),
        (grey, {"symbologies": ["ean13", "qr"]}, ValueError, "symbologies: unknown symbology 'qr'"),
        (grey, {"symbologies": []}, ValueError, "empty symbology name"),
        (grey, {"symbologies": 5}, TypeError, "symbologies"),
        (grey, {"symbologies": [13]}, TypeError, "symbologies"),
        (grey, {"count": 0}, ValueError, "count: '0' is not a whole number"),
        (grey, {"count": "2"}, TypeError, "count"),
        (grey, {"count": 2.0}, TypeError, "count"),
        (grey, {"itf_min_digits": 0}, ValueError, "itf_min_digits: '0' is not a whole number"),
        (grey, {"itf_min_digits": "4"}, TypeError, "itf_min_digits"),
        (grey, {"region": (1, 2, 3)}, ValueError, "region: expected four numbers"),
        (grey, {"region": (0, 0, 10.5, 10)}, TypeError, "region: expected whole numbers"),
        (grey, {"region": 7}, TypeError, "region"),
        (grey, {"region": (500, 0, 10, 10)}, ValueError, "region 500,0,10,10 does not fit the 399 x 204 image"),
        (grey, {"region": (0, 0, 0, 10)}, ValueError, "does not fit"),
        (grey, {"region": (0, 0, 2**31, 10)}, ValueError, "region"),
        (EXAMPLES / "missing.png", {}, vantry.ImageFileError, "no such file"),
        (EXAMPLES, {}, vantry.ImageFileError, "a folder, not an image file"),
    ]


def test_bad_inputs_raise_clear_errors():
    for image, keywords, error, words in bad_inputs():
        with pytest.raises(error) as raised:
            vantry.read(image, **keywords)
        assert words in str(raised.value), (keywords, str(raised.value))


def test_a_file_is_read_without_numpy():
    """A path needs Pillow alone: the package reads it with NumPy made unimportable."""
    script = ("import sys\n"
              "sys.modules['numpy'] = None\n"
              "import vantry\n"
              "for path in sys.argv[1:]:\n"
              "    print([(r.symbology, r.text, r.corners) for r in vantry.read(path, count=3)])\n")
    paths = [EXAMPLES / "ean13.png", EXAMPLES / "several-angles.png"]
    run = subprocess.run([sys.executable, "-c", script, *map(str, paths)], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    expected = [str([(r.symbology, r.text, r.corners) for r in vantry.read(path, count=3)]) for path in paths]
    assert run.stdout.splitlines() == expected


def test_unknown_keyword_is_a_type_error():
    with pytest.raises(TypeError, match="colour"):
        vantry.read(EXAMPLES / "ean13.png", colour=True)


def test_short_names_are_the_ones_vantry_scan_takes():
    for bit, name in vantry.SHORT_NAMES.items():
        assert _vantry.ScanOptions.parse(["-s", name]).symbology_mask == bit
    assert _vantry.ScanOptions.parse(["-s", "all"]).symbology_mask == sum(vantry.SHORT_NAMES)


def test_options_survive_pickling_for_the_workers():
    options = _vantry.ScanOptions.parse(["-s", "code128,upca", "-n", "2", "--region", "100,50,900,900"])
    copy = pickle.loads(pickle.dumps(options))
    grey = np.asarray(Image.open(EXAMPLES / "several-angles.png"))
    assert (copy.symbology_mask, copy.count) == (options.symbology_mask, options.count)
    assert _vantry.decode(grey, copy) == _vantry.decode(grey, options)
    state_bytes, region = options.__getstate__()
    assert region == (100, 50, 900, 900)
    stranger = _vantry.ScanOptions.__new__(_vantry.ScanOptions)
    with pytest.raises(ValueError, match="different build"):
        stranger.__setstate__((state_bytes[:-1], None))


def test_the_decode_lets_other_threads_run():
    """While one thread is inside the decode, another runs Python code: the GIL is released.
    Had the decode held it, the other thread could not run in the middle of the call."""
    import threading
    import time

    grey = np.tile(np.asarray(Image.open(EXAMPLES / "several-angles.png")), (3, 3))
    options = _vantry.ScanOptions.parse(["-n", "20"])
    span = {}
    ticks = []

    def decode():
        span["start"] = time.perf_counter()
        _vantry.decode(grey, options)
        span["end"] = time.perf_counter()

    thread = threading.Thread(target=decode)
    thread.start()
    while thread.is_alive():
        ticks.append(time.perf_counter())
    start, end = span["start"], span["end"]
    middle = [t for t in ticks if start + 0.4 * (end - start) < t < start + 0.6 * (end - start)]
    assert middle, f"no other thread ran during the middle of a {end - start:.3f} s decode"
