"""The benchmark driver behind bench/run.sh: makes the bill files, times the
program's processes against their yardsticks, runs the in-process Google
Benchmark parts and prints one table of ratios.

Every ratio comes from this one run: both sides are run in turn (A, B, A,
B, ...) after a warm-up run of each, and each side's median is taken.
Processes are timed from just before they are started to their end; peak
memory is the maximum resident set size that `/usr/bin/time` reports for
the process (the kernel's own figure for a process started from this
driver would count the driver's memory, which the child has until it runs
the program). The start-up measure ends instead at
the monotonic time the program prints at its first painted frame
(KALVINOR_FIRST_PAINT)."""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing left beside the sources
import genbills  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

PYTHON_CSV = r"""
import csv, os, sys
source, target = sys.argv[1], sys.argv[2]
with open(source, newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f))
temporary = target + ".tmp"
with open(temporary, "w", newline="", encoding="utf-8") as f:
    csv.writer(f).writerows(rows)
    f.flush()
    os.fsync(f.fileno())
os.replace(temporary, target)
"""


class Run:
    def __init__(self, seconds, status, output):
        self.seconds = seconds
        self.status = status
        self.output = output


def run(command, env=None, capture=False, check=True):
    """Runs command to its end: the wall time from just before the start,
    the exit status and (if asked) stdout."""
    with tempfile.TemporaryFile() as err:
        start = time.monotonic_ns()
        process = subprocess.Popen(
            command, env=env, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE if capture else subprocess.DEVNULL, stderr=err)
        output = process.stdout.read().decode("utf-8", "replace") if capture else ""
        _, status = os.waitpid(process.pid, 0)
        end = time.monotonic_ns()
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.stdout:
            process.stdout.close()
        result = Run((end - start) / 1e9, process.returncode, output)
        result.start_ns = start
        if check and result.status != 0:
            err.seek(0)
            sys.exit("Error: %s exited with %d:\n%s" % (" ".join(command), result.status,
                                                        err.read().decode("utf-8", "replace")[-2000:]))
        return result


def peak_kb(command, env):
    """The process's maximum resident set size in KiB, by /usr/bin/time."""
    result = subprocess.run(["/usr/bin/time", "-f", "peak %M"] + command, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
    lines = [line for line in result.stderr.decode("utf-8", "replace").splitlines() if line.startswith("peak ")]
    if result.returncode != 0 or not lines:
        sys.exit("Error: %s failed under /usr/bin/time" % " ".join(command))
    return int(lines[-1].split()[1])


def alternate(sides, runs):
    """Each side once as a warm-up, then runs rounds of every side in turn;
    returns each side's list of results."""
    results = {name: [] for name in sides}
    for measure in sides.values():
        measure()
    for _ in range(runs):
        for name, measure in sides.items():
            results[name].append(measure())
    return results


def median(values):
    return statistics.median(values)


def load_average():
    return os.getloadavg()[0]


def wait_for_quiet(limit, patience):
    """Waits (at most patience seconds) until the one-minute load average is
    at most limit."""
    deadline = time.monotonic() + patience
    while load_average() > limit and time.monotonic() < deadline:
        print("load %.2f is above %.2f, waiting..." % (load_average(), limit), file=sys.stderr)
        time.sleep(30)


class Xvfb:
    """A virtual X server for the whole run, so each start-up pays for its
    own connection only."""

    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            self.display = ":" + pipe.readline().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--work", help="folder for the generated files (default: a new temporary one)")
    parser.add_argument("--sizes", default="1000,10000,100000",
                        help="bill counts: the small file, the middle one, the large one")
    parser.add_argument("--problem-bills", type=int, default=42000,
                        help="bills of the file whose every bill the year summary reports (default 42000)")
    parser.add_argument("--runs", type=int, default=7, help="timed runs of each side (default 7)")
    parser.add_argument("--platform", choices=["xvfb", "offscreen"],
                        help="where the windows start (default: xvfb when Xvfb is installed)")
    parser.add_argument("--max-load", type=float, default=1.5,
                        help="wait (up to 15 minutes) until the load average is at most this")
    parser.add_argument("--smoke", action="store_true",
                        help="100 bills, one run, no waiting: only that the table comes out")
    args = parser.parse_args()
    if args.smoke:
        args.sizes, args.runs, args.max_load, args.problem_bills = "100,100,100", 1, None, 100
        args.platform = args.platform or "offscreen"
    sizes = [int(s) for s in args.sizes.split(",")]
    small, large = sizes[0], sizes[-1]
    build = os.path.abspath(args.build)
    bench_bin = os.path.join(build, "bench")
    for program in [os.path.join(build, "bin", "kalvinor"), os.path.join(build, "bin", "kalvinor-cli"),
                    os.path.join(bench_bin, "bench_kalvinor"), os.path.join(bench_bin, "bench_empty_window")]:
        if not os.access(program, os.X_OK):
            sys.exit("Error: %s is missing; build first (sh bench/run.sh builds it)" % program)
    platform = args.platform or ("xvfb" if shutil.which("Xvfb") else "offscreen")

    work = os.path.abspath(args.work) if args.work else tempfile.mkdtemp(prefix="kalvinor-bench-")
    os.makedirs(work, exist_ok=True)
    # The executables in a program folder of the bench's own: the window
    # writes its settings file beside itself.
    program = os.path.join(work, "program")
    os.makedirs(os.path.join(program, "kedvezmeny"), exist_ok=True)
    for name in ["kalvinor", "kalvinor-cli"]:
        shutil.copy2(os.path.join(build, "bin", name), program)
    kalvinor = os.path.join(program, "kalvinor")
    cli = os.path.join(program, "kalvinor-cli")
    discounts = os.path.join(program, "kedvezmeny", "gaz.csv")
    genbills.write_discounts(discounts)

    files = {}
    for count in sorted(set(sizes)):
        path = os.path.join(work, "bills-%d.csv" % count)
        if not os.path.exists(path):
            print("generating %d bills..." % count, file=sys.stderr)
            genbills.write_bills(path, count)
        files[count] = path
    empty = os.path.join(work, "bills-0.csv")
    genbills.write_bills(empty, 0)
    # For the recomputes: no bill closed, so a run goes through every bill.
    open_bills = os.path.join(work, "open-%d.csv" % small)
    genbills.write_bills(open_bills, small, closed=False)
    problems = os.path.join(work, "problems-%d.csv" % args.problem_bills)
    if not os.path.exists(problems):
        print("generating %d bills with problems..." % args.problem_bills, file=sys.stderr)
        genbills.write_bills(problems, args.problem_bills, problems=True)

    env = dict(os.environ, LC_ALL="hu_HU.UTF-8", LANG="hu_HU.UTF-8", TZ="Europe/Budapest")
    env.pop("KALVINOR_FIRST_PAINT", None)

    if args.max_load is not None:
        wait_for_quiet(args.max_load, 15 * 60)
    load_before = load_average()

    def copy(source, name):
        target = os.path.join(work, name)
        shutil.copyfile(source, target)
        return target

    # ---- whole processes --------------------------------------------------
    def resave(path):
        return lambda: run([cli, "resave", path], env)

    rows = []
    extra_rows = []
    scaling = []
    for count in sorted(set(sizes)):
        target = copy(files[count], "resave-%d.csv" % count)
        dd_out = os.path.join(work, "dd-%d.out" % count)
        empty_copy = copy(empty, "empty-%d.csv" % count)
        sides = {
            "resave": resave(target),
            "dd": lambda: run(["dd", "if=" + files[count], "of=" + dd_out, "bs=1M", "conv=fsync",
                               "status=none"], env),
        }
        if count == large:
            py_out = os.path.join(work, "python-%d.out" % count)
            sides["python"] = lambda: run([sys.executable, "-c", PYTHON_CSV, files[count], py_out], env)
        print("timing resave of %d bills..." % count, file=sys.stderr)
        got = alternate(sides, args.runs)
        size = os.path.getsize(files[count])
        t_resave = median([r.seconds for r in got["resave"]])
        t_dd = median([r.seconds for r in got["dd"]])
        peaks = alternate({"resave": lambda: peak_kb([cli, "resave", target], env),
                           "empty": lambda: peak_kb([cli, "resave", empty_copy], env)}, args.runs)
        rss = median(peaks["resave"])
        rss_empty = median(peaks["empty"])
        memory = (rss - rss_empty) * 1024 / size
        scaling.append((count, size, t_resave, t_dd, memory))
        if count == large:
            t_py = median([r.seconds for r in got["python"]])
            label = "`kalvinor-cli resave` of the %s-bill file (%s): %s" % (
                "{:,}".format(count), megabytes(size), seconds(t_resave))
            rows.append((label, "`dd bs=1M conv=fsync` of it: %s" % seconds(t_dd), "at most 2x",
                         t_resave / t_dd, t_resave / t_dd <= 2, "x"))
            rows.append(("the same", "Python `csv` read and write (fsync, rename): %s" % seconds(t_py),
                         "at least 15x faster", t_py / t_resave, t_py / t_resave >= 15, "x faster"))
            rows.append(("peak memory of that `resave`: %.1f MB (empty file: %.1f MB)" % (rss / 1024, rss_empty / 1024),
                         "the file's size, %s" % megabytes(size), "at most 1.5x above the baseline",
                         memory, memory <= 1.5, "x"))

    print("timing calculate...", file=sys.stderr)
    calc_file = copy(files[small], "calculate-%d.csv" % small)
    resave_file = copy(files[small], "resave-small.csv")
    got = alternate({
        "calculate": lambda: run([cli, "calculate", calc_file, str(small), "--discounts", discounts], env),
        "resave": resave(resave_file),
    }, args.runs)
    t_calc = median([r.seconds for r in got["calculate"]])
    t_small_resave = median([r.seconds for r in got["resave"]])
    rows.append(("`kalvinor-cli calculate` on the last bill of the %s-bill file: %s" % (
        "{:,}".format(small), seconds(t_calc)),
        "`kalvinor-cli resave` of the same file: %s" % seconds(t_small_resave), "at most 1.5x",
        t_calc / t_small_resave, t_calc / t_small_resave <= 1.5, "x"))

    print("timing recalculate...", file=sys.stderr)
    recalc_file = os.path.join(work, "recalculate-%d.csv" % small)

    def recalculate():
        # Every run on the file as generated, so that every bill changes.
        shutil.copyfile(open_bills, recalc_file)
        result = run([cli, "recalculate", recalc_file, "--discounts", discounts], env, capture=True)
        if result.output != "%d\n" % small:
            sys.exit("Error: recalculate computed %s bills, not %d" % (result.output.strip(), small))
        return result

    got = alternate({"recalculate": recalculate, "resave": resave(copy(open_bills, "resave-open.csv"))}, args.runs)
    t_recalc = median([r.seconds for r in got["recalculate"]])
    t_small_resave = median([r.seconds for r in got["resave"]])
    rows.append(("`kalvinor-cli recalculate` of the %s-bill file (no bill closed): %s" % (
        "{:,}".format(small), seconds(t_recalc)),
        "`kalvinor-cli resave` of the same file: %s" % seconds(t_small_resave), "at most 3x",
        t_recalc / t_small_resave, t_recalc / t_small_resave <= 3, "x"))

    print("timing start-up on %s..." % platform, file=sys.stderr)
    xvfb = None
    window_env = dict(env, KALVINOR_FIRST_PAINT="1")
    if platform == "xvfb":
        xvfb = Xvfb()
        window_env.update(DISPLAY=xvfb.display, QT_QPA_PLATFORM="xcb")
    else:
        window_env.update(QT_QPA_PLATFORM="offscreen")
    start_file = copy(files[small], "start-%d.csv" % small)

    def first_paint(command):
        def measure():
            result = run(command, window_env, capture=True)
            for line in result.output.splitlines():
                if line.startswith("first-paint "):
                    return (int(line.split()[1]) - result.start_ns) / 1e9
            sys.exit("Error: %s printed no first-paint line" % " ".join(command))
        return measure

    try:
        got = alternate({
            "kalvinor": first_paint([kalvinor, start_file]),
            "empty": first_paint([os.path.join(bench_bin, "bench_empty_window")]),
        }, args.runs)
    finally:
        if xvfb:
            xvfb.stop()
    t_start = median(got["kalvinor"])
    t_empty = median(got["empty"])
    rows.append(("start-up of `kalvinor` to its first painted frame, %s-bill file open (%s): %s" % (
        "{:,}".format(small), platform, seconds(t_start)),
        "an empty `QMainWindow` to its first paint: %s" % seconds(t_empty), "at most 1.3x",
        t_start / t_empty, t_start / t_empty <= 1.3, "x"))

    # ---- in-process parts (Google Benchmark) -------------------------------
    bench = os.path.join(bench_bin, "bench_kalvinor")
    bench_env = dict(env, QT_QPA_PLATFORM="offscreen")
    bench_work = os.path.join(work, "inprocess")
    os.makedirs(bench_work, exist_ok=True)

    def gbench(filter_, extra=(), files_=None):
        command = [bench, "--work", bench_work, "--discounts", discounts] + (files_ or [
            "--bills", files[small], "--big", files[large]]) + [
            "--benchmark_filter=" + filter_, "--benchmark_format=json"] + list(extra)
        found = json.loads(run(command, bench_env, capture=True).output)["benchmarks"]
        for b in found:
            if b.get("error_occurred"):
                sys.exit("Error: %s: %s" % (b["name"], b.get("error_message", "")))
        return found

    def stores():
        found = gbench("^WindowStore(AndChart)?$", ["--benchmark_min_time=0.5"], ["--bills", files[small]])
        times = {b["name"]: b["real_time"] / 1e3 for b in found}  # milliseconds to seconds
        times["marks"] = next(b["marks_s"] for b in found if b["name"] == "WindowStore")
        return times

    def recompute():
        found = gbench("^WindowRecompute$", ["--benchmark_min_time=0.5"], ["--recompute", open_bills])
        return found[0]["real_time"] / 1e3

    print("timing one store and a recompute of every bill in the window...", file=sys.stderr)
    got = alternate({"store": stores, "recompute": recompute, "resave": resave(resave_file)}, args.runs)
    t_store = median([r["WindowStoreAndChart"] for r in got["store"]])
    t_store_grid = median([r["WindowStore"] for r in got["store"]])
    t_small_resave = median([r.seconds for r in got["resave"]])
    rows.append(("one store in the window (type into a cell, click another bill: guard, file write, chart walk, "
                 "grid redraw; then the chart's tab shown, which redraws the chart, and the bills' tab again), "
                 "%s bills: %s" % ("{:,}".format(small), seconds(t_store)),
                 "`kalvinor-cli resave` of the same file: %s" % seconds(t_small_resave), "at most 2x",
                 t_store / t_small_resave, t_store / t_small_resave <= 2, "x"))
    t_marks = median([r["marks"] for r in got["store"]])
    rows.append(("the grid's marks brought up to date after that store (the stored bill and its neighbours "
                 "checked again), %s bills: %s" % ("{:,}".format(small), seconds(t_marks)),
                 "the store with the bills' tab in front: %s" % seconds(t_store_grid), "at most 0.1x",
                 t_marks / t_store_grid, t_marks / t_store_grid <= 0.1, "x"))
    t_recompute = median(got["recompute"])
    rows.append(("recompute from the first bill to the last in the window (\"Számítások végrehajtása innen az "
                 "utolsó számláig\": every bill computed and stored, one file write, chart and marks brought up to "
                 "date; then the chart's tab shown and the bills' tab again), %s bills, none closed: %s" % (
                     "{:,}".format(small), seconds(t_recompute)),
                 "one store in the window, as above: %s" % seconds(t_store), "at most 5x",
                 t_recompute / t_store, t_recompute / t_store <= 5, "x"))
    extra_rows.append(("the same store with the bills' tab left in front (the chart is redrawn when its tab is "
                       "next shown): %s" % seconds(t_store_grid),
                       "`kalvinor-cli resave` of the same file: %s" % seconds(t_small_resave), "-",
                       t_store_grid / t_small_resave, True, "x"))

    print("timing the year summary of %d bills with problems..." % args.problem_bills, file=sys.stderr)
    found = gbench("^(CsvRead|YearSummary)/problems$", [
        "--benchmark_repetitions=%d" % max(args.runs, 1), "--benchmark_min_time=0.2"],
        ["--problems", problems])
    summary_times = {}
    for b in found:
        if b.get("run_type", "iteration") == "iteration":
            summary_times.setdefault(b["run_name"], []).append(b["real_time"] * unit_seconds(b["time_unit"]))
    t_read = median(summary_times["CsvRead/problems"])
    t_summary = median(summary_times["YearSummary/problems"])
    listed = next(b["problems"] for b in found if b["run_name"] == "YearSummary/problems")
    rows.append(("the year summary (as its tab and `summary` compute it) of %s bills, each with something to "
                 "report (%d problem lines; bills not computed, the supplier asking another amount, texts that "
                 "are no number): %s" % ("{:,}".format(args.problem_bills), listed, seconds(t_summary)),
                 "reading the same file (%s) as a bill file is opened: %s" % (
                     megabytes(os.path.getsize(problems)), seconds(t_read)), "at most 3x",
                 t_summary / t_read, t_summary / t_read <= 3, "x"))

    print("opening and scrolling %d bills in the window..." % large, file=sys.stderr)
    scrolls = [b for b in gbench("^WindowOpenAndScroll", ["--benchmark_repetitions=%d" % max(args.runs, 1)],
                                 ["--big", files[large]]) if b.get("run_type", "iteration") == "iteration"]
    scroll = scrolls[0]
    widgets_small = gbench("^WindowOpenAndScroll", files_=["--big", files[small]])[0]["widgets_after"]
    no_row_widgets = scroll["widgets_before"] == scroll["widgets_after"] == widgets_small
    rows.append(("opening the %s-bill file in the window and scrolling the grid from the first to the last "
                 "row" % "{:,}".format(large),
                 "-", "no per-row widgets",
                 "open %s, every bill checked for the grid's marks in %s (a slice at a time after opening), "
                 "%d frames in %s (%.1f ms a frame), last row shown: %d of %d; widgets: %d before "
                 "scrolling, %d after, %d with %s bills" % (
                     seconds(scroll["open_s"]), seconds(scroll["marks_s"]), scroll["frames"], seconds(scroll["scroll_s"]),
                     1e3 * scroll["scroll_s"] / scroll["frames"], scroll["last_row_shown"] + 1, scroll["rows"],
                     scroll["widgets_before"], scroll["widgets_after"], widgets_small, "{:,}".format(small)),
                 no_row_widgets, None))
    t_open = median([b["open_s"] for b in scrolls])
    t_marks_all = median([b["marks_s"] for b in scrolls])
    rows.append(("every bill of the %s-bill file checked for the grid's marks after it is opened in the window: %s"
                 % ("{:,}".format(large), seconds(t_marks_all)),
                 "opening that file in the window: %s" % seconds(t_open), "at most 4x",
                 t_marks_all / t_open, t_marks_all / t_open <= 4, "x"))

    print("running the in-process benchmarks...", file=sys.stderr)
    parts = gbench("^(CsvRead|CsvWrite|ChartRebuild)/", [
        "--benchmark_repetitions=%d" % max(args.runs, 1), "--benchmark_report_aggregates_only=true",
        "--benchmark_min_time=0.2"])
    load_after = load_average()

    # ---- the table ---------------------------------------------------------
    print()
    print("| Measure | Compared with | Target | Measured | Met |")
    print("|---|---|---|---|---|")
    for measure, against, target, value, met, unit in rows:
        shown = value if unit is None else "%.2f%s" % (value, unit)
        print("| %s | %s | %s | %s | %s |" % (measure, against, target, shown, "yes" if met else "**no**"))
    for measure, against, target, value, met, unit in extra_rows:
        print("| %s | %s | %s | %.2f%s | - |" % (measure, against, target, value, unit))
    print()
    print("| Bills | File | `resave` | `dd` | Ratio | Peak memory above baseline / file |")
    print("|---|---|---|---|---|---|")
    for count, size, t_resave, t_dd, memory in scaling:
        print("| {:,} | {} | {} | {} | {:.2f}x | {:.2f}x |".format(
            count, megabytes(size), seconds(t_resave), seconds(t_dd), t_resave / t_dd, memory))
    print()
    print("| In-process (Google Benchmark, median of %d) | Time |" % max(args.runs, 1))
    print("|---|---|")
    aggregated = any(part.get("aggregate_name") == "median" for part in parts)
    for part in parts:
        if part.get("aggregate_name", "") == ("median" if aggregated else ""):
            name = part["run_name"].replace("/bills", " (%s bills)" % "{:,}".format(small)).replace(
                "/big", " (%s bills)" % "{:,}".format(large))
            print("| %s | %s |" % (name, seconds(part["real_time"] * unit_seconds(part["time_unit"]))))
    print()
    print("%d timed runs a side, alternated, medians; load average %.2f before, %.2f after" % (
        args.runs, load_before, load_after))
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    if len(rows) != 12 or not any(True for part in parts):
        sys.exit("Error: the table is not whole")


def unit_seconds(unit):
    return {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[unit]


def megabytes(size):
    return "%.1f MB" % (size / 1e6) if size >= 1e6 else "%.0f KB" % (size / 1e3)


def seconds(value):
    if value < 0.01:
        return "%.3g ms" % (value * 1e3)
    return "%.0f ms" % (value * 1e3) if value < 10 else "%.1f s" % value


if __name__ == "__main__":
    main()
