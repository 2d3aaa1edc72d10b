"""The Python module's study on a Dask cluster against the same study on its own threads.
Run by hand (not under ctest), from the top of the source tree after a release build:

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_dask_bench.py [--chunk N]

A 1,000-point study (10 laps x 10 speeds x 10 cut-offs of the Black Five) through a
LocalCluster of 2 worker processes of one thread each, against the same study on 2 of the
module's threads (steamcard.study(threads=2)); the cluster is started and warmed (the
package imported, the steam table written) before the clock starts. Each is repeated; the
minimum and the median are printed, and the ratio of the medians. (bench/python_module.py
measures the calls of run and the memory of a large study frame.)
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


def timed(call):
    start = time.perf_counter()
    result = call()
    return time.perf_counter() - start, result


def report(name, seconds, points):
    print(f"{name:<44} min {min(seconds):8.3f} s  median {statistics.median(seconds):8.3f} s"
          f"  ({statistics.median(seconds) / points * 1e3:.3f} ms a point)")


def cluster(engine, repeats, chunk):
    """The two ways in turn, so that a change of the machine's load falls on both."""
    from distributed import Client, LocalCluster

    plan = dict(vary="lap_in=1:1.9:0.1", speeds="10:100:10", cutoffs="10:55:5", tcover=180)
    points = 1000
    local_seconds, dask_seconds = [], []
    with LocalCluster(n_workers=2, processes=True, threads_per_worker=1, dashboard_address=None) as dask, \
            Client(dask) as client:
        steamcard.distributed.study(client, engine, chunk=chunk, **{**plan, "vary": "lap_in=1.5"})
        for _ in range(repeats):
            seconds, local = timed(lambda: steamcard.study(engine, threads=2, **plan))
            local_seconds.append(seconds)
            seconds, spread = timed(lambda: steamcard.distributed.study(client, engine, chunk=chunk, **plan))
            dask_seconds.append(seconds)
            assert len(local) == points and spread.equals(local), "the cluster's frame differs from the local one"
    report("study on 2 threads", local_seconds, points)
    report(f"study on 2 Dask processes (chunk {chunk or 'default'})", dask_seconds, points)
    ratio = statistics.median(dask_seconds) / statistics.median(local_seconds)
    print(f"cluster over threads (medians): {ratio:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--chunk", type=int, default=None, help="points a task (default: the call's own)")
    args = parser.parse_args()
    cluster(black_five(), args.repeats, args.chunk)


if __name__ == "__main__":
    main()
