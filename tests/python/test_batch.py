"""vantry.batch: vantry-scan's JSON lines, computed on a Dask cluster."""

import json
import os
import shutil
import struct
import subprocess
import sys
import zlib

import pytest

import vantry.batch

from conftest import EXAMPLES, run_scan, without_timing


def png_claiming(width, height):
    """A PNG whose header claims a size far over the loaders' limit, with almost no data."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"\0" * 64))
            + chunk(b"IEND", b""))


@pytest.fixture(scope="module")
def troubled(tmp_path_factory):
    """Files that cannot be read, each in its own way."""
    folder = tmp_path_factory.mktemp("troubled")
    files = {
        "damaged.png": (EXAMPLES / "ean13.png").read_bytes()[:100],
        "empty.png": b"",
        "not-an-image.png": b"a line of text\n",
        "huge.png": png_claiming(30000, 30000),
    }
    for name, content in files.items():
        (folder / name).write_bytes(content)
    return [folder / name for name in files] + [folder / "missing.png"]


def batch(*args):
    done = subprocess.run([sys.executable, "-m", "vantry.batch", *map(str, args)], capture_output=True)
    return [json.loads(line) for line in done.stdout.decode().splitlines()], done.returncode, done.stderr.decode()


def test_command_on_two_workers_writes_what_vantry_scan_writes(vantry_scan, troubled):
    examples = sorted(EXAMPLES.glob("*.png"))
    records, status, _ = batch("--workers", "2", "-n", "3", EXAMPLES, *troubled)
    expected, expected_status = run_scan(vantry_scan, examples + troubled, "-n", "3")
    assert [r["file"] for r in records] == [str(p) for p in examples + troubled]
    assert list(map(without_timing, records)) == list(map(without_timing, expected))
    assert all("seconds" in r for r in records if r["ok"])
    assert status == expected_status == 2


def test_exit_status_when_all_is_read(tmp_path):
    _, found, _ = batch("--workers", "1", EXAMPLES / "ean13.png")
    _, none, _ = batch("--workers", "1", "-s", "code11", EXAMPLES / "ean13.png")
    assert (found, none) == (0, 1)


@pytest.mark.parametrize("args, words", [
    (["--workers", "0", "x.png"], "--workers: '0' is not a whole number"),
    (["--scheduler"], "--scheduler needs a value ADDRESS"),
    (["-s", "qr", "x.png"], "unknown symbology 'qr'"),
    (["--format", "text", "x.png"], "JSON lines only"),
    (["--annotate", "out.png", "x.png"], "--annotate"),
    (["-j", "2", "x.png"], "--workers"),
    ([], "no image files given"),
])
def test_usage_errors_exit_2_with_a_message(args, words):
    records, status, errors = batch(*args)
    assert (records, status) == ([], 2)
    assert words in errors


def test_an_unreachable_scheduler_is_a_clear_error():
    done = subprocess.run([sys.executable, "-m", "vantry.batch", "--scheduler", "tcp://127.0.0.1:1",
                           str(EXAMPLES / "ean13.png")], capture_output=True,
                          env={**os.environ, "DASK_DISTRIBUTED__COMM__TIMEOUTS__CONNECT": "1s"})
    assert (done.stdout, done.returncode) == (b"", 2)
    assert done.stderr.decode().startswith("vantry.batch: cannot reach the scheduler at tcp://127.0.0.1:1: ")


@pytest.fixture(scope="module")
def client(tmp_path_factory):
    """Two worker processes whose working folder is not the one the tests run the command in."""
    from distributed import Client, LocalCluster

    here = os.getcwd()
    os.chdir(tmp_path_factory.mktemp("workers"))
    try:
        cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=":0")
    finally:
        os.chdir(here)
    with cluster, Client(cluster) as connected:
        yield connected


def test_command_on_an_existing_scheduler_reads_relative_paths(vantry_scan, client):
    files = ["examples/ean13.png", "examples/upce.png"]
    done = subprocess.run([sys.executable, "-m", "vantry.batch", "--scheduler", client.scheduler.address, *files],
                          capture_output=True, cwd=EXAMPLES.parent)
    expected, _ = run_scan(vantry_scan, [EXAMPLES.parent / f for f in files])
    records = [json.loads(line) for line in done.stdout.decode().splitlines()]
    assert [r["file"] for r in records] == files
    assert [r["results"] for r in records] == [r["results"] for r in expected]
    assert done.returncode == 0


def test_library_call_yields_the_records_of_vantry_scan(vantry_scan, client, troubled):
    files = [EXAMPLES / "several-angles.png", troubled[0], EXAMPLES / "upce.png"]
    records = list(vantry.batch.scan(files, client=client, count=3, upce_to_upca=True))
    expected, _ = run_scan(vantry_scan, files, "-n", "3", "--upce-to-upca")
    assert list(map(without_timing, records)) == list(map(without_timing, expected))


def test_folders_are_searched_for_image_files_in_order(client, tmp_path):
    (tmp_path / "b").mkdir()
    (tmp_path / "a-z").mkdir()
    for name in ("b/upca.png", "a-z/ean8.png", "ean13.png"):
        shutil.copy(EXAMPLES / os.path.basename(name), tmp_path / name)
    (tmp_path / "notes.txt").write_text("not an image")
    os.symlink(tmp_path, tmp_path / "b" / "loop")
    records = list(vantry.batch.scan([tmp_path], client=client))
    assert [os.path.relpath(r["file"], tmp_path) for r in records] == ["a-z/ean8.png", "b/upca.png", "ean13.png"]
    (tmp_path / "empty").mkdir()
    with pytest.raises(ValueError, match="no image files in"):
        list(vantry.batch.scan([tmp_path / "empty"], client=client))
