#!/usr/bin/env python3
"""The table of the save-path sweep: python3 parse.py OUT_DIR [--all]

Reads what sweep.sh left in OUT_DIR (NAME.out, NAME.json, times.txt,
uptime.txt) and prints one markdown table: bench, path, the figure used,
SQLite time, PostgreSQL time (ms), ratio PG/SQLite; a ratio of 3 or more
shown beside the PostgreSQL time against the server's bare execution of the
same work where the bench prints one (BARES), and in bold (**) unless it is
within BARE_BAR times that bare. Where a bench prints its own medians (or bests) for each
backend those are used; for Google Benchmark cases without one, the mean
real time of the run's iterations.
"""
import json
import os
import re
import sys

# Each row: (bench, path, figure, kind, sqlite selector, postgres selector, unit)
#   kind "gb:FIELD"  Google Benchmark JSON, the case named exactly by the
#                    selector; FIELD real_time (in the case's time unit) or a
#                    counter (unit given)
#   kind "re"        a regex on NAME.out, group 1 the time
#   kind "sect"      selector (header regex, row regex): the first row after
#                    the backend's header line, before the next header
# unit: "s" or "ms" (for gb:real_time the JSON's time_unit).
ROWS = []


def gb(bench, path, figure, field, lite, pg, unit="ms"):
    ROWS.append((bench, path, figure, "gb:" + field, lite, pg, unit))


def rx(bench, path, figure, lite, pg, unit):
    ROWS.append((bench, path, figure, "re", lite, pg, unit))


def sect(bench, path, figure, heads, row, unit):
    ROWS.append((bench, path, figure, "sect", (heads[0], row), (heads[1], row), unit))


def both(prefix_lite, prefix_pg, rest):
    return prefix_lite + rest, prefix_pg + rest


def rounds(bench, path, figure, label, side, names=("SQLite", "Postgres"), unit="ms"):
    tail = r"\s+" + re.escape(label) + r"\s+" + (re.escape(side) + r"\s+" if side else "") + r"([\d.]+) ms"
    rx(bench, path, figure, "^" + names[0] + tail, "^" + names[1] + tail, unit)


# --- the by-part summary editor and its dialogs
rounds("buisum_dialogs", "formula dialog OK (300 lines)", "best of 5", "formula dialog OK, 300 lines", "dialog")
rounds("buisum_dialogs", "merge of two items (1,000 rooms)", "best of 3 / 2", "merge of two items, 1,000 rooms", "editor")
rounds("buisum_editor", "save of 50 renamed columns", "median of 7 rounds", "save 50 columns", "editor")
rounds("buisum_editor", "code change of an item (1,000 rooms)", "median of 7 rounds", "code, 1,000 rooms", "editor")
rounds("buisum_rooms", "room dialog close (200 rooms changed)", "best of 3 / 2", "close, 200 rooms changed", "dialog")
# --- CAD and digitiser link
gb("cadlink", "digitiser import (500 rooms x 20 lines)", "mean", "real_time",
   "BM_Digitiser_Import", "BM_Digitiser_Import_Postgres/iterations:3")
# --- the calculation run (seconds)
for path, pat in [
    ("calculation: job 2 (project -> work file)", r" job 2 \(project -> work file\)\s+([\d.]+) s"),
    ("calculation: run", r" run\s+([\d.]+) s"),
    ("calculation: run's write-back phase", r" write-back\s+([\d.]+) s"),
    ("calculation: job 0 (work file -> project)", r" job 0 \(work file -> project\)\s+([\d.]+) s"),
    ("calculation: whole, first job to import", r" whole, first job to import\s+([\d.]+) s"),
]:
    rx("calc_run", path, "one run", *both(r"^\[SQLite\]", r"^\[PostgreSQL\]", pat), "s")
# (the same in alternated rounds: the medians)
for path, pat in [
    ("calculation: job 2 (project -> work file)", r" rounds: job 2/.*?job 2\s+([\d.]+) ms"),
    ("calculation: job 0 (work file -> project)", r" rounds: job 0/.*?job 0\s+([\d.]+) ms"),
    ("calculation: whole, first job to import", r" rounds: whole/limit.*?whole\s+([\d.]+) ms"),
]:
    rx("calc_run", path, "median of the rounds", *both(r"^\[SQLite\]", r"^\[PostgreSQL\]", pat), "ms")
for t in ["C_仕上拾D1", "C_仕上拾D9", "増減式", "増減式新"]:
    rx("calc_run", "calculation: import move of " + t, "one run",
       *both(r"^\[SQLite\]", r"^\[PostgreSQL\]", r" move " + re.escape(t) + r"\s+\d+ rows\s+([\d.]+) s"), "s")
# --- conditions dialog
gb("conditions", "conditions close with the cut of names", "median", "close_ms",
   "BM_CloseWithCut/0/iterations:1", "BM_CloseWithCut/1/iterations:1")
# --- docking
gb("docking", "docking run (1,000 rooms, list, names)", "mean of 3", "real_time",
   "BM_DockingRun/iterations:3", "BM_DockingRunPg/iterations:3")
gb("docking_fittings_timber", "docking of fittings and timber", "mean of 3", "real_time",
   "BM_DockFittingsTimber/iterations:3", "BM_DockFittingsTimberPg/iterations:3")
gb("docking_fittings_timber", "detail rows through SaimokuRec_Upd", "mean of 5 / 3", "real_time",
   "BM_DetailRowsThroughSaimokuRecUpd/iterations:5", "BM_DetailRowsThroughSaimokuRecUpdPg/iterations:3")
# --- exchange archive read
gb("exchange_files", "Ver.7.0 archive read into a fresh project", "best of 3", "program_s",
   "BM_LoadExtended/sqlite/iterations:3", "BM_LoadExtended/postgres/iterations:3", "s")
# --- by-part-by-room export (its summary tables written)
rounds("export_byroom", "by-part-by-room summary run", "median of 7 rounds", "summary", "program")
rounds("export_byroom", "by-part-by-room whole export", "median of 7 rounds", "whole export", "program")
# --- project file operations (seconds)
rx("file_journal", "copy of the project", "best of 6 / 3",
   *both(r"^\[SQLite\]", r"^\[PostgreSQL\]", r" copy of the project\s+([\d.]+) s"), "s")
rx("file_journal", "archive read over the project", "best of 6 / 3",
   *both(r"^\[SQLite\]", r"^\[PostgreSQL\]", r" archive read over the project\s+([\d.]+) s"), "s")
# --- finish overview
gb("finish_overview", "change of view (view rewritten)", "median of 5", "op_s",
   "BM_ViewChange/0/iterations:1", "BM_ViewChange/1/iterations:1", "s")
gb("finish_overview", "部屋作成 of 200 rows", "median of 5", "op_s",
   "BM_Create200/0/iterations:1", "BM_Create200/1/iterations:1", "s")
# --- finish list
gb("finishlist", "save of 1,000 changed finishes", "one run", "save_s",
   "BM_Save1000/0/0/iterations:1", "BM_Save1000/1/0/iterations:1", "s")
gb("finishlist", "save of 1,000 finishes + 5,000 take-off items", "one run", "save_s",
   "BM_Save1000/0/1/iterations:1", "BM_Save1000/1/1/iterations:1", "s")
gb("finishlist", "clean-up of 10,000 stale detail groups", "one run", "cleanup_s",
   "BM_StaleCleanup10000/0/iterations:1", "BM_StaleCleanup10000/1/iterations:1", "s")
gb("finishlist_s1new", "leaving 編集, 50 finishes (as saved)", "one run", "save_s",
   "BM_LeaveEdit50Of2000Rooms/0/0/iterations:1", "BM_LeaveEdit50Of2000Rooms/1/0/iterations:1", "s")
gb("finishlist_s1new", "leaving 編集, 50 finishes (as imported)", "one run", "save_s",
   "BM_LeaveEdit50Of2000Rooms/0/1/iterations:1", "BM_LeaveEdit50Of2000Rooms/1/1/iterations:1", "s")
gb("finishlist_tools", "細目 copy of 50,000 rows", "mean of 3", "real_time",
   "BM_SaimokuCopy50000Sqlite/iterations:3/manual_time", "BM_SaimokuCopy50000Postgres/iterations:3/manual_time")
# --- fittings (seconds unless ms)
rx("fittings_aids", "batch change write-back (20,000 rows)", "median of 3",
   *both("^SQLite:", "^PostgreSQL:", r" batch-change write-back ([\d.]+) s"), "s")
rx("fittings_aids", "per-floor save (200 symbols x 10 floors)", "median of 5",
   *both("^SQLite:", "^PostgreSQL:", r" per-floor save of .*? floors ([\d.]+) s"), "s")
rx("fittings_aids", "batch entry 登録 (500 x 4 lines)", "median of 5",
   *both("^SQLite:", "^PostgreSQL:", r" batch entry 登録 of .*? lines ([\d.]+) s"), "s")
for path, pat in [
    ("fittings calculation: flat rows and keys", r" flat rows and keys ([\d.]+) s"),
    ("fittings calculation: job 2", r" job 2 ([\d.]+) s, run"),
    ("fittings calculation: run", r" job 2 [\d.]+ s, run ([\d.]+) s"),
    ("fittings calculation: job 0", r" job 2 .*? job 0 ([\d.]+) s, whole"),
    ("fittings calculation: whole", r" job 2 .* whole ([\d.]+) s"),
]:
    rx("fittings_calc", path, "one run", *both(r"^\[SQLite\]", r"^\[PostgreSQL\]", pat), "s")
for label in ["paste of 100 fittings x 20 items", "rules-editor key switch (49 rows)"]:
    sect("fittings_commands", label, "median of 5", ("^SQLite$", "^PostgreSQL$"),
         r"^\s+" + re.escape(label) + r"\s+([\d.]+) ms", "ms")
sect("fittings_editor", "row change (save 20 items, next)", "median of 3", ("^SQLite, ", "^PostgreSQL, "),
     r"^row change \(save 20 items, next\)\s+([\d.]+) s", "s")
for label in ["Excel import, .xlsx, 2,000 fittings x 5 rows", "Excel import, .xls, 2,000 fittings x 5 rows",
              "KD import, 5,000 openings", "replacement of 1,000 lines"]:
    sect("fittings_import", label, "median of 5", ("^SQLite$", "^PostgreSQL$"),
         r"^\s+" + re.escape(label) + r"\s+([\d.]+) ms", "ms")
for label in ["row change (save 20 items, list, next)", "batch save of 1,000 rows", "batch save, every row changed"]:
    sect("fittings_store", label, "median of 3", ("^SQLite, ", "^PostgreSQL, "),
         "^" + re.escape(label) + r"\s+([\d.]+) s", "s")
# --- imports and conversions
gb("jx_transfer", "JX-Transfer import (1,000 rooms)", "mean of 3", "real_time",
   "BM_Import/iterations:3", "BM_ImportPg/iterations:3")
gb("jx_transfer", "making of the empty project", "mean of 3 / 8", "real_time",
   "BM_CreateEmpty/iterations:3", "BM_CreateEmptyPg/iterations:8")
rounds("kamsum_editor", "cost-item editor save (100 rows changed)", "best of rounds", "save, 100 rows changed", "editor")
gb("legacy_conversion", "optical-reader text read (20,000 records)", "mean of 5", "real_time",
   "BM_OcrRead/iterations:5", "BM_OcrReadPg/iterations:5")
gb("legacy_conversion", "optical-reader conversion steps", "mean of 5", "real_time",
   "BM_OcrSteps/iterations:5", "BM_OcrStepsPg/iterations:5")
gb("legacy_conversion", "Ver.2 conversion", "best of 5", "conversion_s",
   "BM_V2Conversion/iterations:5", "BM_V2ConversionPg/iterations:5", "s")
gb("name_master_save", "name master save (2,000 rows)", "mean", "real_time",
   "BM_Save/sqlite_save", "BM_Save/pg_save")
# --- an office saving while it calculates
rx("office_load", "take-off room save, 1 saver (p50)", "median of the saves",
   *both(r"^\[SQLite\]", r"^\[PostgreSQL\]", r"\s+1 savers: .*?p50\s+([\d.]+) ms"), "ms")
rx("office_load", "pre-steps, idle (60,000 lines)", "best of 3",
   *both(r"^\[SQLite\]", r"^\[PostgreSQL\]", r" idle: pre-steps on \d+ lines ([\d.]+) s"), "s")
rx("office_load", "pre-steps, idle (60,000 lines)", "median of 5 rounds",
   *both(r"^\[SQLite\]", r"^\[PostgreSQL\]", r" idle:\s+pre-steps/.*?pre-steps\s+([\d.]+) ms"), "ms")
rx("office_load", "calculation, idle", "one run",
   *both(r"^\[SQLite\]", r"^\[PostgreSQL\]", r" idle: calculation \w+ in ([\d.]+) s"), "s")
# --- the older fittings window
for label in ["row change (save 20 rows with details, next)", "leaving 編集 (1 of 1,000 fittings changed)",
              "pasting 100 fittings", "a row typed above 20 stored ones (saved)"]:
    rounds("older_fittings", label, "median of 9 rounds", label, "", names=("SQLite", "PostgreSQL"))
# --- outline
gb("outline", "close of outline 2 (989 classes), wall", "best of 5", "close_wall_ms",
   "OutlineTwoClose/0/iterations:1", "OutlineTwoClose/1/iterations:1")
for field, path in [("a2_ms", "save of the cost-item grid (600 rows)"), ("a3_ms", "save of the parts (400 rows)"),
                    ("a4_ms", "save of the types (400 rows)")]:
    gb("outline", path, "best of 15", field, "OutlineThreeSaves/0/iterations:1", "OutlineThreeSaves/1/iterations:1")
# --- outside imports
gb("outside_imports", "cost-data file import (Vantorix)", "mean of 3", "real_time",
   "BM_VxImport/iterations:3", "BM_VxImportPg/iterations:3")
gb("outside_imports", "building-estimating message import", "mean of 3", "real_time",
   "BM_SekiImport/iterations:3", "BM_SekiImportPg/iterations:3")
# --- numbering before the calculation
for rooms in (200, 1000):
    rx("presteps", "pre-steps, %d rooms" % rooms, "best of 3",
       *both(r"^\[SQLite\]", r"^\[PostgreSQL\]", r" %d rooms, \d+ lines: pre-steps ([\d.]+) s" % rooms), "s")
rx("presteps", "pre-steps, 1000 rooms with gaps in their keys", "best of 3",
   *both(r"^\[SQLite\]", r"^\[PostgreSQL\]", r" 1000 rooms with gaps, \d+ lines: pre-steps ([\d.]+) s"), "s")
# --- room list
gb("roomlist", "save of 500 edited rooms", "mean", "real_time",
   "BM_RoomList_Save500", "BM_RoomList_Save500_Postgres/iterations:3")
gb("roomlist", "save of 500 new rooms", "mean", "real_time",
   "BM_RoomList_SaveNew500", "BM_RoomList_SaveNew500_Postgres/iterations:5")
# --- detail codes
sect("saimoku", "detail-code setting (細目セット)", "median of 3", ("^SQLite project,", "^PostgreSQL project,"),
     r"^detail-code setting \(細目セット\)\s+([\d.]+) s", "s")
# --- the summary step
gb("summary", "summary step (120,000 lines), wall", "best of 9 / 5", "step_wall_s",
   "BM_SummaryStep/1000/iterations:9", "BM_SummaryStepPg/iterations:5", "s")
gb("summary", "summary step (120,000 lines), wall", "median of 9 / 5 rounds", "median_step_wall_s",
   "BM_SummaryStep/1000/iterations:9", "BM_SummaryStepPg/iterations:5", "s")
# --- the take-off
gb("takeoff_rooms", "次の部屋 (leave checks, save, next room)", "median", "median_ms",
   "BM_NextRoom300/iterations:20", "BM_NextRoom300_Postgres/iterations:10")
gb("takeoff_rooms", "save of the room and the other read", "median", "median_ms",
   "BM_SaveOpen300/iterations:20", "BM_SaveOpen300_Postgres/iterations:10")
gb("takeoff_rooms", "仕上表追加 re-registering (500 rooms)", "mean", "real_time",
   "BM_Register500/iterations:20", "BM_Register500_Postgres/iterations:3")
gb("takeoff_save", "room save (300 lines)", "mean", "real_time",
   "BM_TakeoffSave300", "BM_TakeoffSave300_Postgres/iterations:10")
gb("takeoff_save", "room save (300 lines), write transaction alone", "mean", "write_ms",
   "BM_TakeoffSave300", "BM_TakeoffSave300_Postgres/iterations:10")
gb("takeoff_save", "room save, 20 new finishes", "mean", "real_time",
   "BM_TakeoffSave300_New20", "BM_TakeoffSave300_New20_Postgres/iterations:10")
gb("takeoff_save", "room save, 20 new finishes, write transaction alone", "mean", "write_ms",
   "BM_TakeoffSave300_New20", "BM_TakeoffSave300_New20_Postgres/iterations:10")
sect("timber_screens", "timber room save (300 lines)", "as printed", (r"^\[SQLite\]$", r"^\[PostgreSQL\]$"),
     r"^room of 300 lines saved\s+([\d.]+) s", "s")
gb("type_takeoff", "type finish grid save (600 lines)", "mean", "real_time",
   "BM_TypeFinish_Save", "BM_TypeFinish_Save_Postgres")

# The server's own bare execution of the same work, where a bench prints it
# beside the PostgreSQL figure: (bench, path, figure) -> the parts summed,
# each (kind, selector, unit) as in ROWS. A path at 3 or more times its
# SQLite time still holds when it is within BARE_BAR times this bare: the
# statements it stands on are then that far from SQLite's time by
# themselves (the bar of jobs 0 and 2 against their bare copies).
BARES = {}
BARE_BAR = 1.5


def bare(bench, path, figure, *parts):
    BARES[(bench, path, figure)] = list(parts)


bare("calc_run", "calculation: job 0 (work file -> project)", "one run",
     ("re", r"^\[PostgreSQL\] job 0\s+[\d.]+ s, bare bulk copy\s+([\d.]+) s", "s"))
bare("calc_run", "calculation: job 0 (work file -> project)", "median of the rounds",
     ("re", r"^\[PostgreSQL\] rounds: job 0/bare copy.*?bare\s+([\d.]+) ms", "ms"))
bare("calc_run", "calculation: job 2 (project -> work file)", "one run",
     ("re", r"^\[PostgreSQL\] job 2\s+[\d.]+ s, bare bulk copy\s+([\d.]+) s", "s"))
bare("calc_run", "calculation: job 2 (project -> work file)", "median of the rounds",
     ("re", r"^\[PostgreSQL\] rounds: job 2/bare copy.*?bare\s+([\d.]+) ms", "ms"))
for t in ["C_仕上拾D1", "C_仕上拾D9", "増減式", "増減式新"]:
    bare("calc_run", "calculation: import move of " + t, "one run",
         ("re", r"^\[PostgreSQL\] move " + re.escape(t) + r"\s+\d+ rows.*?bare bulk copy into the table\s+([\d.]+) s", "s"))
bare("fittings_calc", "fittings calculation: job 0", "one run",
     ("re", r"^\[PostgreSQL\] job 0 [\d.]+ s, bare bulk copy ([\d.]+) s", "s"))
for bench, labels in [("fittings_commands", ["paste of 100 fittings x 20 items", "rules-editor key switch (49 rows)"]),
                      ("fittings_import", ["Excel import, .xlsx, 2,000 fittings x 5 rows",
                                           "Excel import, .xls, 2,000 fittings x 5 rows", "KD import, 5,000 openings",
                                           "replacement of 1,000 lines"])]:
    for label in labels:
        bare(bench, label, "median of 5",
             ("sect", ("^PostgreSQL$", r"^\s+" + re.escape(label) + r"\s+[\d.]+ ms\s+bare\s+([\d.]+) ms"), "ms"))
bare("file_journal", "copy of the project", "best of 6 / 3",
     ("re", r"^\[PostgreSQL\] copy: bare COPY TO STDOUT \+ raw sqlite3 insert\s+([\d.]+) s", "s"),
     ("re", r"^\[PostgreSQL\] copy: .*?bare COPY FROM STDIN of the rows\s+([\d.]+) s", "s"))
bare("file_journal", "archive read over the project", "best of 6 / 3",
     ("re", r"^\[PostgreSQL\] archive read: bare COPY FROM STDIN of the rows\s+([\d.]+) s", "s"))
for label in ["row change (save 20 rows with details, next)", "leaving 編集 (1 of 1,000 fittings changed)",
              "pasting 100 fittings", "a row typed above 20 stored ones (saved)"]:
    bare("older_fittings", label, "median of 9 rounds",
         ("re", r"^PostgreSQL\s+" + re.escape(label) + r"\s+[\d.]+ ms\s+bare\s+([\d.]+) ms", "ms"))
bare("jx_transfer", "making of the empty project", "mean of 3 / 8",
     ("gb:real_time", "BM_BareTablesPg/iterations:8", "ms"))
for field, path in [("a2", "save of the cost-item grid (600 rows)"), ("a3", "save of the parts (400 rows)"),
                    ("a4", "save of the types (400 rows)")]:
    bare("outline", path, "best of 15", ("gb:" + field + "_bare_ms", "OutlineThreeSaves/1/iterations:1", "ms"))

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load_json(out, bench):
    path = os.path.join(out, bench + "_bench.json")
    if not os.path.exists(path):
        path = os.path.join(out, bench + ".json")
    try:
        with open(path, encoding="utf-8") as f:
            return {b["name"]: b for b in json.load(f).get("benchmarks", [])}
    except (OSError, ValueError):
        return None


def load_text(out, bench):
    for name in (bench + "_bench.out", bench + ".out"):
        try:
            with open(os.path.join(out, name), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            pass
    return None


def value(kind, sel, unit, js, text):
    """The time in ms, or None."""
    if kind.startswith("gb:"):
        if not js or sel not in js:
            return None
        b = js[sel]
        if b.get("error_occurred"):
            return None
        field = kind[3:]
        if field == "real_time":
            return b["real_time"] * TO_MS[b.get("time_unit", "ns")]
        return b[field] * TO_MS[unit] if field in b else None
    if text is None:
        return None
    if kind == "re":
        m = re.search(sel, text, re.M)
        return float(m.group(1)) * TO_MS[unit] if m else None
    head, row = sel
    lines = text.splitlines()
    heads = [i for i, l in enumerate(lines) if re.search(head, l)]
    if not heads:
        return None
    for l in lines[heads[0] + 1:]:
        if re.match(r"^(SQLite|PostgreSQL)\b|^\[(SQLite|PostgreSQL)\]$", l):
            break
        m = re.search(row, l)
        if m:
            return float(m.group(1)) * TO_MS[unit]
    return None


def judge(out, bench, path, figure, kind, lite, pg, unit):
    """(SQLite ms, PostgreSQL ms, ratio, PostgreSQL bare ms, holds) of one
    row of one sweep; ratio None when a figure is missing."""
    js = load_json(out, bench) if kind.startswith("gb:") or any(
        k.startswith("gb:") for k, _, _ in BARES.get((bench, path, figure), [])) else None
    text = load_text(out, bench)
    a, b = value(kind, lite, unit, js, text), value(kind, pg, unit, js, text)
    if a is None or b is None or a <= 0:
        return a, b, None, None, False
    r = b / a
    parts = [value(k, sel, u, js, text) for k, sel, u in BARES.get((bench, path, figure), [])]
    base = sum(parts) if parts and None not in parts else None
    return a, b, r, base, r < 3 or (base is not None and b <= BARE_BAR * base)


def cell(r, b, base, holds):
    """A ratio as the tables print it: bold where the row does not hold;
    with its PostgreSQL time against its bare where 3 or more."""
    if r is None:
        return "n/a"
    text = "%.2f" % r
    if r >= 3 and base:
        text += " (%.2f of its bare)" % (b / base)
    return text if holds else "**" + text + "**"


def fmt(ms):
    if ms is None:
        return "n/a"
    if ms >= 100:
        return "%.0f" % ms
    if ms >= 10:
        return "%.1f" % ms
    return "%.2f" % ms


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = args[0]
    status = {}
    try:
        with open(os.path.join(out, "times.txt"), encoding="utf-8") as f:
            for l in f:
                p = l.split()
                if p:
                    status[p[0].removesuffix("_bench")] = l.strip()
    except OSError:
        pass
    print("| bench | save path | figure | SQLite ms | PostgreSQL ms | PG / SQLite |")
    print("|---|---|---|---:|---:|---:|")
    crossed, missing = [], []
    for bench, path, figure, kind, lite, pg, unit in ROWS:
        a, b, r, base, holds = judge(out, bench, path, figure, kind, lite, pg, unit)
        if r is None:
            missing.append((bench, path, status.get(bench, "not run")))
        elif not holds:
            crossed.append((bench, path, r))
        print("| %s | %s | %s | %s | %s | %s |" % (bench, path, figure, fmt(a), fmt(b), cell(r, b, base, holds)))
    print()
    print("Rows at 3 or more and over %.1f times their bare on the server: " % BARE_BAR
          + (", ".join("%s / %s (%.2f)" % c for c in crossed) if crossed else "none"))
    if missing:
        print("Rows without both figures:")
        for bench, path, st in missing:
            print("  %s / %s: %s" % (bench, path, st))
    try:
        with open(os.path.join(out, "uptime.txt"), encoding="utf-8") as f:
            print()
            print("Load: " + " | ".join(l.strip() for l in f if l.strip()))
    except OSError:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
