"""Scan many image files on a Dask cluster and write vantry-scan's JSON lines.

    python3 -m vantry.batch [--scheduler ADDRESS] [--workers N] [DECODE OPTIONS] PATH...

In a program, with a Dask client of its own:

    from dask.distributed import Client
    import vantry.batch
    for record in vantry.batch.scan(["scans/"], client=Client("tcp://host:8786"), count=2):
        print(record["file"], record["ok"], record.get("results"))
"""

import json
import os
import sys
from collections import deque

from . import _vantry, images, options as _options
from .folders import FolderEntry, expand

USAGE = """\
Usage: python3 -m vantry.batch [--scheduler ADDRESS] [--workers N] [DECODE OPTIONS] PATH...
Reads the barcodes in image files on a Dask cluster and writes one JSON object per file and
line, in the order of the files, exactly as vantry-scan --format json writes them. A PATH may
be a file or a folder, searched recursively for image files.

  --scheduler ADDRESS   use the Dask scheduler at ADDRESS (e.g. tcp://10.0.0.5:8786); its
                        workers need the vantry package installed
  --workers N           without --scheduler: the number of local worker processes
                        (default: one per core)
  -h, --help            show this text and exit

DECODE OPTIONS are those of vantry-scan (vantry-scan --help): -s/--symbologies, -n/--count,
--region, --verify-check-digit, --hide-check-digit, --show-start-stop, --code39-extended,
--upce-to-upca, --fast, --try-harder and the others it lists; --annotate, --jobs and
--profile (the desktop application's saved options, stored through Qt) are vantry-scan's own.

Exit status: 0 when every file was read and a barcode was found, 1 when every file was read
and none held a barcode, 2 on a usage error or when a file could not be read.
"""

EXIT_FOUND = 0
EXIT_NOTHING_FOUND = 1
EXIT_TROUBLE = 2

_MAX_WORKERS = 1024
# Files in flight per worker thread: enough to keep every worker busy while
# the results are written in order, few enough to hold little in memory.
_FILES_IN_FLIGHT_PER_THREAD = 8
_FEW_FILES = 4  # a progress bar helps only for more files than this
_BAR_WIDTH = 30
_ERASE_LINE = "\r\x1b[K"


class UsageError(Exception):
    pass


def scan_file(path, options, name):
    """vantry-scan's JSON line for the file at path, reported as name (bytes). Runs on a
    worker; never raises."""
    try:
        pixels = images.load_file(path)
    except images.ImageFileError as error:
        return _vantry.failure_json(name, str(error))
    except MemoryError:
        return _vantry.failure_json(name, _vantry.load_error("no_memory"))
    try:
        return _vantry.scan_json(name, pixels, options)
    except MemoryError:
        return _vantry.failure_json(name, _vantry.load_error("no_memory"))
    except Exception as error:  # a worker never stops the run
        return _vantry.failure_json(name, f"unexpected failure: {error}")


def _threads(client):
    try:
        return max(1, sum(client.nthreads().values()))
    except Exception:
        return 1


def _lines(entries, client, compiled, progress=None):
    """JSON lines for entries (paths and FolderEntry) in their order, scanned on client."""
    from distributed import as_completed

    window = _threads(client) * _FILES_IN_FLIGHT_PER_THREAD
    entries = iter(entries)
    waiting = deque()  # in input order: futures and FolderEntry
    path_of = {}
    running = as_completed()
    finished = 0

    def submit_more():
        while len(waiting) < window:
            entry = next(entries, None)
            if entry is None:
                return
            if isinstance(entry, FolderEntry):
                waiting.append(entry)
                continue
            # Workers elsewhere have another working folder: they get the absolute
            # path, the record keeps the name as given.
            future = client.submit(scan_file, os.path.abspath(entry), compiled, os.fsencode(entry), pure=False)
            path_of[future.key] = entry
            waiting.append(future)
            running.add(future)

    submit_more()
    done = {}
    while waiting:
        head = waiting[0]
        if isinstance(head, FolderEntry):
            waiting.popleft()
            yield head
        elif head.key in done:
            waiting.popleft()
            yield done.pop(head.key)
        else:
            future = next(running)
            path = path_of.pop(future.key)
            try:
                done[future.key] = future.result()
            except Exception as error:  # the worker died or the task was lost
                done[future.key] = _vantry.failure_json(os.fsencode(path), f"worker failed: {error}")
            finished += 1
            if progress:
                progress(finished)
            continue
        submit_more()


class _Tally:
    """The exit status of a run, as vantry-scan decides it."""

    def __init__(self):
        self.failed = False
        self.found = False

    def add(self, record):
        if not record["ok"]:
            self.failed = True
        elif record["results"]:
            self.found = True

    def status(self):
        if self.failed:
            return EXIT_TROUBLE
        return EXIT_FOUND if self.found else EXIT_NOTHING_FOUND


class _ProgressBar:
    """vantry-scan's one-line bar on standard error, shown only on a terminal."""

    def __init__(self, stream, total):
        self.stream = stream
        self.total = total
        self.enabled = total > _FEW_FILES and stream.isatty()
        self.visible = False

    def show(self, finished):
        if not self.enabled:
            return
        filled = finished * _BAR_WIDTH // self.total
        bar = "#" * filled + "." * (_BAR_WIDTH - filled)
        self.stream.write(f"{_ERASE_LINE}[{bar}] {finished}/{self.total} files")
        self.stream.flush()
        self.visible = True

    def hide(self):
        if self.visible:
            self.stream.write(_ERASE_LINE)
            self.stream.flush()
            self.visible = False


def _local_client(workers):
    from distributed import Client, LocalCluster

    # ":0": the scheduler's web pages on any free port, so runs side by side never clash.
    cluster = LocalCluster(n_workers=workers or os.cpu_count() or 1, threads_per_worker=1,
                           processes=True, dashboard_address=":0")
    return Client(cluster)


def scan(paths, client=None, **options):
    """Yields vantry-scan's JSON record (a dict) for every file in paths, in order.

    paths    files and folders (searched recursively for image files)
    client   a dask.distributed Client; None starts a local cluster of worker processes
             for the duration of the scan
    options  the keyword options of vantry.read (symbologies, count, region, ...)

    A file that cannot be read yields a record with "ok": false and its "error"; a
    folder that cannot be listed does too. A folder without image files raises ValueError.
    """
    compiled = _options.parse(**options)
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    own_client = client is None
    if own_client:
        client = _local_client(None)
    try:
        for item in _lines(expand(paths), client, compiled):
            if isinstance(item, FolderEntry):
                if item.empty:
                    raise ValueError(item.error)
                item = _vantry.failure_json(os.fsencode(item.path), item.error)
            yield json.loads(item)
    finally:
        if own_client:
            cluster = client.cluster
            client.close()
            cluster.close()


def _parse(argv):
    """(scheduler, workers, vantry-scan command dict) from the command line."""
    scheduler = None
    workers = None
    rest = []
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg == "--":
            rest += [arg] + args
            break
        name, equals, value = arg.partition("=")
        if name in ("--scheduler", "--workers"):
            if not equals:
                if not args:
                    raise UsageError(f"{name} needs a value {'ADDRESS' if name == '--scheduler' else 'N'}")
                value = args.pop(0)
            if name == "--scheduler":
                scheduler = value
            else:
                workers = _workers(value)
        elif arg in ("-h", "--help"):
            return None
        else:
            rest.append(arg)
    # Written as JSON lines always; a --format text later on the line is refused below.
    try:
        command = _vantry.parse_command_line(["--format", "json"] + rest)
    except ValueError as error:
        raise UsageError(str(error)) from None
    _refuse_command_only(command)
    if scheduler is not None and workers is not None:
        raise UsageError("--workers: the cluster at --scheduler has its own workers")
    return scheduler, workers, command


def _workers(value):
    if not value.isdigit() or not 1 <= int(value) <= _MAX_WORKERS:
        raise UsageError(f"--workers: '{value}' is not a whole number from 1 to {_MAX_WORKERS}")
    return int(value)


def _refuse_command_only(command):
    if command["help"]:
        raise UsageError("--help: vantry-scan's options are listed by vantry-scan --help")
    if not command["json"]:
        raise UsageError("--format: vantry.batch writes JSON lines only")
    if command["annotate"]:
        raise UsageError("--annotate: not available in vantry.batch; use vantry-scan for one file")
    if command["jobs"]:
        raise UsageError("--jobs: use --workers for the number of local worker processes")
    if "-" in command["files"]:
        raise UsageError("'-': vantry.batch reads files, not standard input")


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    try:
        parsed = _parse(argv)
    except UsageError as error:
        sys.stderr.write(f"vantry.batch: {error}\nTry 'python3 -m vantry.batch --help' for more information.\n")
        return EXIT_TROUBLE
    if parsed is None:
        sys.stdout.write(USAGE)
        return EXIT_FOUND
    scheduler, workers, command = parsed
    if command["version"]:
        print(f"vantry.batch {_vantry.__version__}")
        return EXIT_FOUND
    return _run(scheduler, workers, command)


def _run(scheduler, workers, command):
    from distributed import Client

    entries = list(expand(command["files"]))
    tally = _Tally()
    bar = _ProgressBar(sys.stderr, sum(not isinstance(e, FolderEntry) for e in entries))
    try:
        client = Client(scheduler) if scheduler else _local_client(workers)
    except (OSError, ValueError) as error:  # an unreachable or malformed address, no free port
        where = f"reach the scheduler at {scheduler}" if scheduler else "start a local cluster"
        sys.stderr.write(f"vantry.batch: cannot {where}: {error}\n")
        return EXIT_TROUBLE
    try:
        for item in _lines(entries, client, command["options"], bar.show):
            bar.hide()
            if isinstance(item, FolderEntry):
                if item.empty:
                    sys.stderr.write(f"vantry.batch: {item.error}\n")
                    tally.failed = True
                    continue
                item = _vantry.failure_json(os.fsencode(item.path), item.error)
            tally.add(json.loads(item))
            sys.stdout.write(item + "\n")
            sys.stdout.flush()
    finally:
        bar.hide()
        cluster = None if scheduler else client.cluster
        client.close()
        if cluster is not None:
            cluster.close()
    return tally.status()


if __name__ == "__main__":
    # Run from the imported module, so that the tasks sent to workers name
    # vantry.batch.scan_file instead of carrying a copy of this script.
    from vantry.batch import main as _main

    sys.exit(_main())
