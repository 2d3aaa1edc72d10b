"""The Python module's study on a Dask cluster against the same study on its own threads,
and the memory of a large study frame. Run by hand (not under ctest), from the top of the
source tree after a release build:

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_dask_bench.py

- "cluster": a 1,000-point study (10 laps x 10 speeds x 10 cut-offs of the Black Five)
  through a LocalCluster of 2 worker processes of one thread each, against the same study
  on 2 of the module's threads (steamcard.study(threads=2)); the cluster is started and
  warmed (the package imported, the steam table written) before the clock starts.
- "memory": DataFrame.memory_usage(deep=True) of a 100,000-point study frame
  (100 laps x 25 speeds x 40 cut-offs), calculated on the module's threads.

Each timing is repeated; the minimum and the median are printed, and the ratio of the
medians.
"""

import argparse
import os
import shutil
import statistics
import tempfile
import time

import steamcard
import steamcard.distributed

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
BLACK_FIVE = "LMS Black Five 4-6-0"


def black_five():
    folder = tempfile.mkdtemp(prefix="steamcard-bench-")
    shutil.copy(os.path.join(SOURCE, "data", "sample_eng_cyl.dat"), os.path.join(folder, "eng_cyl.dat"))
    shutil.copy(os.path.join(SOURCE, "data", "BINPSTM.BIN"), os.path.join(folder, "BINPSTM.BIN"))
    return steamcard.Library(folder)[BLACK_FIVE]


def timed(call, repeats):
    seconds = []
    for _ in range(repeats):
        start = time.perf_counter()
        result = call()
        seconds.append(time.perf_counter() - start)
    return seconds, result


def report(name, seconds, points):
    print(f"{name:<44} min {min(seconds):8.3f} s  median {statistics.median(seconds):8.3f} s"
          f"  ({statistics.median(seconds) / points * 1e3:.3f} ms a point)")


def cluster(engine, repeats, chunk):
    from distributed import Client, LocalCluster

    plan = dict(vary="lap_in=1:1.9:0.1", speeds="10:100:10", cutoffs="10:55:5", tcover=180)
    points = 1000
    local_seconds, local = timed(lambda: steamcard.study(engine, threads=2, **plan), repeats)
    with LocalCluster(n_workers=2, processes=True, threads_per_worker=1, dashboard_address=None) as dask, \
            Client(dask) as client:
        steamcard.distributed.study(client, engine, chunk=chunk, **{**plan, "vary": "lap_in=1.5"})
        dask_seconds, spread = timed(lambda: steamcard.distributed.study(client, engine, chunk=chunk, **plan),
                                     repeats)
    assert len(local) == points and spread.equals(local), "the cluster's frame differs from the local one"
    report("study on 2 threads", local_seconds, points)
    report(f"study on 2 Dask processes (chunk {chunk or 'default'})", dask_seconds, points)
    print(f"cluster over threads (medians): {statistics.median(dask_seconds) / statistics.median(local_seconds):.2f}")


def memory(engine, threads):
    plan = dict(vary="lap_in=0.5:2.48:0.02", speeds="4:100:4", cutoffs="10:88:2", tcover=180)
    start = time.perf_counter()
    frame = steamcard.study(engine, threads=threads, **plan)
    seconds = time.perf_counter() - start
    usage = frame.memory_usage(deep=True)
    faults = int((frame["status"] != "ok").sum())
    print(f"{len(frame)} points in {seconds:.1f} s on {threads} threads, {faults} faulted")
    print(f"frame memory (deep): {usage.sum() / 2**20:.1f} MiB, {usage.sum() / len(frame):.0f} bytes a row")
    heavy = usage.drop("Index").sort_values(ascending=False).head(4)
    print("largest columns: " + ", ".join(f"{name} {size / 2**20:.1f} MiB" for name, size in heavy.items()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("which", nargs="*", choices=["cluster", "memory"], default=["cluster", "memory"])
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--chunk", type=int, default=None, help="points a task (default: the call's own)")
    parser.add_argument("--threads", type=int, default=2, help="threads of the memory study")
    args = parser.parse_args()
    engine = black_five()
    if "cluster" in args.which:
        cluster(engine, args.repeats, args.chunk)
    if "memory" in args.which:
        memory(engine, args.threads)


if __name__ == "__main__":
    main()
