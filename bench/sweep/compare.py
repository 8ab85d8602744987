#!/usr/bin/env python3
"""The ratio PG/SQLite of each save path in several sweep outputs side by side:
python3 compare.py OUT_DIR... (rows where any run reaches 3 marked **)."""
import importlib.util
import os
import sys

spec = importlib.util.spec_from_file_location("parse", os.path.join(os.path.dirname(os.path.abspath(__file__)), "parse.py"))
parse = importlib.util.module_from_spec(spec)
spec.loader.exec_module(parse)

outs = sys.argv[1:]
print("| bench | save path | " + " | ".join(os.path.basename(o.rstrip("/")) for o in outs) + " |")
print("|---|---|" + "---:|" * len(outs))
for bench, path, figure, kind, lite, pg, unit in parse.ROWS:
    cells, hot = [], False
    for out in outs:
        js = parse.load_json(out, bench) if kind.startswith("gb:") else None
        text = None if kind.startswith("gb:") else parse.load_text(out, bench)
        a, b = parse.value(kind, lite, unit, js, text), parse.value(kind, pg, unit, js, text)
        if a and b is not None:
            r = b / a
            hot = hot or r >= 3
            cells.append(("**%.2f**" if r >= 3 else "%.2f") % r)
        else:
            cells.append("n/a")
    print("| %s | %s | %s |" % (bench, path, " | ".join(cells)))
