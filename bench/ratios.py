#!/usr/bin/env python3
"""Prints the speed goals' figures side by side from one `make bench` run: the item run against
the plain fetch that closes every connection, and the item list's start against the plain table
view. Arguments: the JSON outputs of bench_item_run_bench and bench_item_list_twin_bench."""
import json
import sys


def counters(path, name):
    try:
        with open(path, encoding="utf-8") as f:
            runs = json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return None
    for run in runs:
        if run.get("name", "").startswith(name) and "error_occurred" not in run:
            return run
    return None


def line(label, value, goal, holds):
    figure = "n/a" if value is None else f"{value:.2f}"
    verdict = "" if value is None else ("met" if holds(value) else "not met")
    print(f"  {label:<58} {figure:>6}   goal {goal:<7} {verdict}")


run = counters(sys.argv[1], "BM_ItemRunVsPlainFetch")
item_list = counters(sys.argv[2], "BM_ItemListAgainstTableView")
print("Speed goals, each side beside its twin in one run (medians of five rounds):")
for n in ("4", "8"):
    line(f"item run speed / closing plain fetch, {n} workers",
         run and run.get("speedCloseT" + n), ">= 0.5", lambda v: v >= 0.5)
    line(f"item run CPU per item / closing plain fetch, {n} workers",
         run and run.get("cpuCloseT" + n), "<= 2", lambda v: v <= 2)
line("item list start, rows of another save file / plain view",
     item_list and item_list.get("startRatio"), "<= 2", lambda v: v <= 2)
line("item list start, rows labelled already / plain view",
     item_list and item_list.get("labelledStartRatio"), "<= 2", lambda v: v <= 2)
