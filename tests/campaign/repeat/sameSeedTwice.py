#!/usr/bin/env python3
"""Plays one seed of the campaign twice, each run in its own process with folder names of other lengths
(so its heap is laid out otherwise), and fails unless both runs measured the same for every level."""
import json
import os
import subprocess
import sys
import tempfile

runner = sys.argv[1]
with tempfile.TemporaryDirectory() as work:
    outs = []
    for name in ("a", "a-run-whose-folder-name-is-a-good-deal-longer-than-the-first-one"):
        out = os.path.join(work, name + ".json")
        subprocess.run([runner, "--path", "magic", "--last", "12", "--seed", "8", "--out", out,
                        "--data-dir", os.path.join(work, name)], check=True, stdout=subprocess.DEVNULL)
        with open(out) as f:
            outs.append(json.load(f)["levels"])
first, again = outs
if len(first) != len(again):
    sys.exit(f"the runs played {len(first)} and {len(again)} levels")
for a, b in zip(first, again):
    if a != b:
        sys.exit(f"index {a.get('index')}: the runs differ\n{json.dumps(a)}\n{json.dumps(b)}")
print(f"{len(first)} levels, the same in both runs")
