#!/usr/bin/python3
"""Benchmarks of the Python module steamcard, beside the core's own figures:

- 1,000 calls of steamcard.run (the points of bench/PythonRunBench.cpp: the Black Five at
  20:80:2.5 mph x 15:34.5:0.5 % cut-off, 150 degC) against CorePointsOfRun of
  steamcard_bench, the same points calculated by the core alone;
- the memory of the DataFrame of a 100,000-point study (and the process's peak).

    PYTHONPATH=build/release/python bench/python_module.py --bench build/release/bin/steamcard_bench

The mean of --repeat runs each (the core's of its 3 repetitions). Speed is measured here and never in a test.
"""

import argparse
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

import steamcard

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SPEEDS, CUTOFFS = "20:80:2.5", "15:34.5:0.5"


def library(folder):
    shutil.copy(os.path.join(SOURCE, "data", "sample_eng_cyl.dat"), os.path.join(folder, "eng_cyl.dat"))
    return steamcard.Library(folder, steam_table=os.path.join(SOURCE, "data"))


def module_run_seconds(engine, repeat):
    speeds = steamcard._steamcard.parse_list(SPEEDS)
    cutoffs = steamcard._steamcard.parse_list(CUTOFFS)
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        for speed in speeds:
            for cutoff in cutoffs:
                steamcard.run(engine, speed, cutoff, 150)
        times.append(time.perf_counter() - start)
    return sum(times) / len(times), len(speeds) * len(cutoffs)


def core_run_seconds(bench):
    done = subprocess.run([bench, "--benchmark_filter=CorePointsOfRun", "--benchmark_format=json"],
                          capture_output=True, text=True, check=True)
    rows = json.loads(done.stdout)["benchmarks"]
    return next(row["real_time"] for row in rows if row.get("aggregate_name") == "mean") / 1000


def study_frame_memory(engine, points, threads):
    # 10 laps x speeds x 5 cut-offs: 100,000 points are 10 x 2,000 x 5.
    speeds = points // 50
    frame = steamcard.study(engine, "lap_in=1.25:1.7:0.05", f"20:{20 + (speeds - 1) * 0.03:.2f}:0.03",
                            "15,20,25,30,35", 150, threads=threads)
    return len(frame), frame.memory_usage(deep=True).sum(), frame.memory_usage(deep=False).sum()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", help="steamcard_bench, for the core's time of the same points")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--study-points", type=int, default=100000)
    parser.add_argument("--threads", type=int, default=4)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        engine = library(folder)["LMS Black Five 4-6-0"]
        seconds, count = module_run_seconds(engine, args.repeat)
        print(f"run from Python: {count} calls in {seconds:.3f} s ({seconds / count * 1e3:.3f} ms a call)")
        if args.bench:
            core = core_run_seconds(args.bench)
            print(f"the core alone:  {count} points in {core:.3f} s; Python / core = {seconds / core:.3f}")
        if args.study_points:
            rows, deep, shallow = study_frame_memory(engine, args.study_points, args.threads)
            peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
            print(f"study frame of {rows} points: {deep / 2**20:.1f} MiB with its texts "
                  f"({shallow / 2**20:.1f} MiB of columns, {deep / rows:.0f} bytes a row); "
                  f"peak resident {peak:.0f} MiB")


if __name__ == "__main__":
    sys.exit(main())
