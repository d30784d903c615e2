#!/usr/bin/python3 -B
"""Checks that no folder of src/ includes a header of a folder after it in
the order of VELDORA_SUBSYSTEMS (CMakeLists.txt): each folder builds only on
the ones before it. Prints every include that goes the wrong way; exits 1
when there is one."""

import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
with open(os.path.join(root, "CMakeLists.txt")) as f:
    order = re.search(r"^set\(VELDORA_SUBSYSTEMS ([^)]*)\)", f.read(), re.M).group(1).split()
rank = {name: i for i, name in enumerate(order)}
include = re.compile(r'^\s*#\s*include\s+"([^/"]+)/')

wrong = []
src = os.path.join(root, "src")
for folder in sorted(os.listdir(src)):
    if not os.path.isdir(os.path.join(src, folder)):
        continue
    if folder not in rank:
        wrong.append("src/%s is not in VELDORA_SUBSYSTEMS" % folder)
        continue
    for here, _, files in os.walk(os.path.join(src, folder)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(here, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = include.match(line)
                    if not m:
                        continue
                    to = m.group(1)
                    where = "%s:%d" % (os.path.relpath(path, root), number)
                    if to not in rank:
                        wrong.append("%s includes %s, no folder of the order" % (where, line.strip()))
                    elif rank[to] > rank[folder]:
                        wrong.append("%s: %s includes %s, which comes after it" % (where, folder, to))
for w in wrong:
    print(w)
sys.exit(1 if wrong else 0)
