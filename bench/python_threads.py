"""Thread scaling of vantry.read: the corpus decoded on a thread pool of 1, 2 and 4 threads.

    PYTHONPATH=build/python python3 bench/python_threads.py [--repeats N] [--rounds N] [CORPUS]

The images are loaded first; only decoding is timed. vantry.read releases the GIL while it
decodes, so threads scale with the cores that are free. zxing-cpp's and ZBar's Python
bindings (Debian: python3-zxing-cpp, python3-pyzbar) are timed the same way in the same run
where they are installed. Figures are wall time on a machine others may be using: compare
the ratios within one run, and read the load average printed beside them. The busy-core
figure (process CPU time over wall time) passes 1 only when threads decode side by side and
cores are free for them; a reader that holds the GIL never passes 1. Last, it bounds the
share of a vantry.read call that holds the GIL, which load from elsewhere barely changes.
"""

import argparse
import os
import pathlib
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np

import vantry
from vantry import images

THREAD_COUNTS = (1, 2, 4)
ROOT = pathlib.Path(__file__).resolve().parents[1]


def load_corpus(folder):
    arrays = []
    for path in sorted(pathlib.Path(folder).rglob("*.png")):
        try:
            array = images.load_file(path)
            arrays.append(array if array.ndim == 2 else grey_of(array))
        except vantry.ImageFileError:
            pass
    return arrays


def readers():
    found = {"vantry": lambda grey: len(vantry.read(grey))}
    try:
        import zxingcpp

        # One barcode: read_barcodes of Debian's 1.4 trips an assertion on some of the corpus.
        found["zxing-cpp"] = lambda grey: int(
            zxingcpp.read_barcode(grey, formats=zxingcpp.BarcodeFormat.LinearCodes) is not None)
    except ImportError:
        pass
    try:
        from pyzbar import pyzbar

        found["ZBar (pyzbar)"] = lambda grey: len(pyzbar.decode((grey.tobytes(), grey.shape[1], grey.shape[0])))
    except ImportError:
        pass
    return found


def timed(read, arrays, threads, repeats):
    work = arrays * repeats
    start = time.perf_counter()
    cpu_start = time.process_time()
    with ThreadPoolExecutor(max_workers=threads) as pool:
        found = sum(pool.map(read, work))
    return time.perf_counter() - start, time.process_time() - cpu_start, found


def grey_of(array):
    """Colour images as grey through the application's weights, so every reader gets the same pixels."""
    weights = (299, 587, 114)
    return ((array[..., 0].astype("u4") * weights[0] + array[..., 1].astype("u4") * weights[1]
             + array[..., 2].astype("u4") * weights[2]) // 1000).astype("u1")


def held_share(arrays):
    """The part of a vantry.read call that holds the GIL, at most: a whole call on an
    8 x 8 image (options, checks, results, and a decode of next to nothing), against the
    CPU time of a call on the corpus. It bounds how threads can scale however busy the
    machine is."""
    tiny = np.full((8, 8), 255, np.uint8)
    calls = 2000
    start = time.perf_counter()
    for _ in range(calls):
        vantry.read(tiny, try_harder=False)
    overhead = (time.perf_counter() - start) / calls
    start = time.thread_time()
    for array in arrays:
        vantry.read(array)
    per_image = (time.thread_time() - start) / len(arrays)
    return overhead, per_image


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeats", type=int, default=1, help="passes over the corpus per measurement")
    parser.add_argument("--rounds", type=int, default=3, help="measurements per cell; the best is shown")
    parser.add_argument("corpus", nargs="?", default=os.environ.get("VANTRY_CORPUS", ROOT.parent / "shared" / "corpus"))
    args = parser.parse_args()
    arrays = load_corpus(args.corpus)
    print(f"{len(arrays)} images x {args.repeats} from {args.corpus}; {os.cpu_count()} cores; "
          f"load average at start {os.getloadavg()[0]:.1f}")
    print("| reader | " + " | ".join(f"{n} threads" for n in THREAD_COUNTS) + " |")
    print("|---|" + "---|" * len(THREAD_COUNTS))
    # Per cell: images decoded per second, the ratio to one thread, and the cores the process
    # kept busy (CPU time over wall time): above 1 only when threads decode side by side.
    found = readers()
    # Rounds over every reader and thread count in turn, the best of each kept: a burst
    # of load from elsewhere then spoils one round, not one reader or one column.
    best = {}
    for _ in range(args.rounds):
        for name, read in found.items():
            for threads in THREAD_COUNTS:
                seconds, cpu_seconds, _ = timed(read, arrays, threads, args.repeats)
                if (name, threads) not in best or seconds < best[name, threads][0]:
                    best[name, threads] = (seconds, cpu_seconds)
    images_read = len(arrays) * args.repeats
    for name in found:
        single = images_read / best[name, 1][0]
        cells = []
        for threads in THREAD_COUNTS:
            seconds, cpu_seconds = best[name, threads]
            rate = images_read / seconds
            cells.append(f"{rate:.0f}/s, {rate / single:.2f}x, {cpu_seconds / seconds:.2f} cores")
        print(f"| {name} | {' | '.join(cells)} |")
    overhead, per_image = held_share(arrays)
    print(f"vantry.read holds the GIL for at most {overhead * 1e6:.0f} us a call; a corpus image takes "
          f"{per_image * 1e3:.1f} ms of CPU ({overhead / per_image:.2%} held)")
    print(f"load average at end {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
