"""vantry.batch on a local Dask cluster against vantry-scan on the same files, in one run.

    PYTHONPATH=build/python python3 bench/batch_cluster.py [--scan build/cli/vantry-scan] [CORPUS]

For 1 and 2 local worker processes (vantry-scan: -j 1 and -j 2) it prints the wall time of
the whole command, cluster start included, the files per second, and the ratio to
vantry-scan with as many jobs. It checks that both wrote the same records, timings aside.
Wall times on a machine others are using are noisy: compare within one run.
"""

import argparse
import json
import os
import pathlib
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
WORKER_COUNTS = (1, 2)


def timed(command):
    start = time.perf_counter()
    done = subprocess.run(command, capture_output=True, env={**os.environ, "QT_QPA_PLATFORM": "offscreen"})
    seconds = time.perf_counter() - start
    records = [json.loads(line) for line in done.stdout.decode().splitlines()]
    for record in records:
        record.pop("seconds", None)
    return seconds, records, done.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scan", default=ROOT / "build" / "cli" / "vantry-scan")
    parser.add_argument("corpus", nargs="?", default=os.environ.get("VANTRY_CORPUS", ROOT.parent / "shared" / "corpus"))
    args = parser.parse_args()
    files = [str(p) for p in sorted(pathlib.Path(args.corpus).rglob("*.png"))]
    print(f"{len(files)} files from {args.corpus}; {os.cpu_count()} cores; load average {os.getloadavg()[0]:.1f}")
    print("| workers | vantry-scan -j N | vantry.batch --workers N | batch / scan |")
    print("|---|---|---|---|")
    for workers in WORKER_COUNTS:
        scan_seconds, scan_records, scan_status = timed([str(args.scan), "--format", "json", "-j", str(workers), *files])
        batch_seconds, batch_records, batch_status = timed(
            [sys.executable, "-m", "vantry.batch", "--workers", str(workers), *files])
        same = "" if (batch_records, batch_status) == (scan_records, scan_status) else " (OUTPUT DIFFERS)"
        print(f"| {workers} | {scan_seconds:.1f} s, {len(files) / scan_seconds:.1f} files/s | "
              f"{batch_seconds:.1f} s, {len(files) / batch_seconds:.1f} files/s | "
              f"{batch_seconds / scan_seconds:.2f}{same} |")
    print(f"load average at end {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
