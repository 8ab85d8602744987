#!/usr/bin/env python3
"""The ratio PG/SQLite of each save path in several sweep outputs side by side:
python3 compare.py OUT_DIR... (as parse.py marks them: ** where a ratio of 3 or more
is over parse.BARE_BAR times its bare on the server, or has none)."""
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
    cells = []
    for out in outs:
        a, b, r, base, holds = parse.judge(out, bench, path, figure, kind, lite, pg, unit)
        cells.append(parse.cell(r, b, base, holds))
    print("| %s | %s | %s |" % (bench, path, " | ".join(cells)))
