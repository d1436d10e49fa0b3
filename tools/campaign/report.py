#!/usr/bin/env python3
"""Turns the simulated player's campaign runs (one JSON file a path, from velmar_campaign_run) into the
measured section of docs/campaign.md and the plot docs/campaign.png (what each level asks against what
each path's player brings, per level). The PNG is written with zlib alone.

    report.py arrows.json magic.json balanced.json --doc docs/campaign.md --png docs/campaign.png
"""

import argparse
import json
import math
import struct
import sys
import zlib

BEGIN = "<!-- measured: begin (tools/campaign/report.sh writes this section) -->"
END = "<!-- measured: end -->"
WALK_SECONDS = 14  # the walk after the last spawn the design model allows for

COLOURS = {"arrows": (200, 60, 40), "magic": (60, 90, 210), "balanced": (40, 150, 60)}


def load(paths):
    runs = []
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                runs.append(json.load(f))
        except (OSError, ValueError) as e:
            print(f"ERROR {path}: {e}; the path is left out", file=sys.stderr)
    return runs


def asked(level):
    """The hit points a second the level asks: its total over the spawning time and the walk."""
    demand = level.get("demand") or {}
    return demand.get("hpTotal", 0) / (demand.get("spawnSeconds", 0) + WALK_SECONDS)


def campaign_demand(runs):
    """Asked hit points a second by level index, over every level a run's band holds."""
    demand = {}
    for run in runs:
        for level in run.get("campaign", []):
            demand[level["index"]] = asked({"demand": level})
        for level in run["levels"]:
            demand.setdefault(level["index"], asked(level))
    return demand


def number(v):
    return f"{round(v):,}"


def pct(v):
    return f"{round(100 * v)}"


def bands(levels):
    """Levels grouped by ten indices: 2-11, 12-21, ... (the shown levels 1-10, 11-20, ...)."""
    out = {}
    for level in levels:
        out.setdefault((level["index"] - 2) // 10, []).append(level)
    return [out[k] for k in sorted(out)]


def owned_text(owned):
    keys = [("strength", "strength"), ("speed", "speed"), ("archers", "archers"), ("defence", "defence"),
            ("autofire", "autofire"), ("fire", "fire"), ("ice", "ice"), ("lightning", "lightning"),
            ("poison", "poison"), ("mana", "mana"), ("ap", "arcane")]
    return ", ".join(f"{label} {owned.get(key, 0)}" for key, label in keys)


def attempts_by_index(run):
    out = {}
    for level in run["levels"]:
        out.setdefault(level["index"], []).append(level)
    return out


def summary(runs):
    lines = ["| path | seed | levels won | lost attempts | stopped at | levels with lives lost | game time | run time | ERROR lines |",
             "|---|---|---|---|---|---|---|---|---|"]
    for run in runs:
        by_index = attempts_by_index(run)
        won = sum(1 for tries in by_index.values() if tries[-1]["won"])
        lost = sum(1 for l in run["levels"] if not l["won"])
        hurt = sum(1 for tries in by_index.values() if any(l["livesLost"] > 0 for l in tries))
        game_minutes = sum(l["clearSeconds"] for l in run["levels"]) / 60
        last = run["levels"][-1]
        if not run.get("played", True):
            stopped = f"index {last['index']}: {run.get('failure', '')}"
        elif not last["won"]:
            stopped = f"index {last['index']} (shown {last['index'] - 1}), lost {len(by_index[last['index']])} times"
        else:
            stopped = f"finished at index {last['index']}"
        lines.append(f"| {run['path']} | {run.get('seed')} | {won} | {lost} | {stopped} | {hurt} | {game_minutes:.0f} min | "
                     f"{run.get('wallClockSeconds', 0):.0f} s | {run.get('errors', 0)} |")
    return lines


def cell(tries):
    if not tries:
        return ""
    last = tries[-1]
    wall = last["lowestWallHp"]
    wall_text = "-" if wall is None else number(wall)
    text = f"{last['livesLost']} / {wall_text} / {last['clearSeconds']:.0f}"
    losses = sum(1 for l in tries if not l["won"])
    if not last["won"]:
        return f"**lost** x{losses}: {text}"
    return f"lost x{losses}, then {text}" if losses else text


def curve(runs):
    demand = {}
    for run in runs:
        for level in run.get("campaign", []):
            demand[level["index"]] = level
        for level in run["levels"]:
            demand.setdefault(level["index"], level.get("demand") or {})
    attempts = {run["path"]: attempts_by_index(run) for run in runs}
    names = [run["path"] for run in runs]
    head = "| index | shown | enemies | HP total | asked HP/s | " + " | ".join(names) + " |"
    lines = [head, "|" + "---|" * (5 + len(names))]
    for index in sorted(demand):
        d = demand[index]
        cells = [cell(attempts[name].get(index, [])) for name in names]
        lines.append(f"| {index} | {index - 1} | {d.get('enemies', 0)} | {number(d.get('hpTotal', 0))} | "
                     f"{number(asked({'demand': d}))} | " + " | ".join(cells) + " |")
    return lines


def economy(run):
    lines = ["| index | attempts won | lives lost | gold earned | gold spent | arrows % | areas % | Power Spells % | owned at the band's end |",
             "|---|---|---|---|---|---|---|---|---|"]
    for band in bands(run["levels"]):
        damage = sum(l["damage"] for l in band)
        share = lambda key: sum(l[key] * l["damage"] for l in band) / damage if damage else 0
        lines.append(f"| {band[0]['index']}-{band[-1]['index']} | {sum(1 for l in band if l['won'])}/{len(band)} | "
                     f"{sum(l['livesLost'] for l in band)} | {number(sum(l['goldEarned'] for l in band))} | "
                     f"{number(sum(l['goldSpent'] for l in band))} | {pct(share('arrowShare'))} | "
                     f"{pct(share('areaShare'))} | {pct(share('powerShare'))} | {owned_text(band[-1]['owned'])} |")
    return lines


def section(all_runs, png_name):
    """The summary over every run; the curve, the bands and the plot from the first seed's runs."""
    seeds = list(dict.fromkeys(str(run.get("seed")) for run in all_runs))
    runs = [run for run in all_runs if str(run.get("seed")) == seeds[0]]
    out = [BEGIN, "", "## Measured: the simulated player", "",
           "`tools/campaign/report.sh` plays the campaign from a new game with the simulated player on three "
           "upgrade paths (arrows first, magic first, balanced) and rewrites this section and "
           f"`{png_name}`. The player aims up to 12 units off, reacts to a new target in a third of a second "
           "to a second, shoots about five times a second (a flyer first, then a rainbow enemy while it has "
           "mana, then a summoner standing to call, then the nearest enemy), takes the element arrows the "
           "enemy aimed at resists least (the magic path only against flyers and rainbow enemies, or with "
           "its mana nearly full), drags area spells onto groups of three (none while a rainbow enemy is in "
           "the field: the mana goes to its arrows), traces a Power Spell when one is ready, and shops between "
           "every two levels through the real shop scenes, mending the wall first, then buying the next "
           "step of the path's purchase order (tools/campaign/paths.json) once it can pay for it. It plays "
           "with the score service off. When "
           "the lives run out it loads slot 1 from the game-over scene (the save after the level before, "
           "with its lives and gold, the shopping done again) and plays the level again; after three lost "
           "attempts of one level the run ends there. Seeds " + ", ".join(seeds) + "; the tables below the "
           "summary and the plot are seed " + seeds[0] + "'s.", ""]
    out += summary(sorted(all_runs, key=lambda r: (r["path"], str(r.get("seed")))))
    out += ["", f"![asked and owned damage per second per level]({png_name})", "",
            "The plot: the hit points a second each level asks (its total over the spawning time and 14 s "
            "of walk; black) against the arrows' damage a second each path's owned armory gives (archers / "
            "(reload + 0.15 s) x damage x 0.8); a cross marks a level lost. Logarithmic scale.", "",
            "### The curve", "",
            "Per path, for the attempt that won (or the last one lost): lives lost / the wall's lowest hit "
            "points (- without a wall) / seconds to clear; \"lost xN\" counts the attempts lost first.", ""]
    out += curve(runs)
    for run in runs:
        out += ["", f"### The {run['path']} path by band", ""]
        out += economy(run)
    out += ["", END]
    return out


def write_doc(path, lines):
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        text = ""
    block = "\n".join(lines) + "\n"
    if BEGIN in text and END in text:
        head, rest = text.split(BEGIN, 1)
        tail = rest.split(END, 1)[1].lstrip("\n")
        text = head + block + ("\n" + tail if tail else "")
    else:
        text = text.rstrip("\n") + "\n\n" + block
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# ---- the plot ----

FONT = {  # 3 x 5 glyphs, rows top to bottom
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", ":": "000010000010000", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001111", " ": "000000000000000", "-": "000000111000000",
    "/": "001001010100100", ".": "000000000000010", ",": "000000000010100", "(": "010100100100010",
    ")": "010001001001010", "A": "010101111101101", "B": "110101110101110", "C": "011100100100011",
    "D": "110101101101110", "E": "111100110100111", "F": "111100110100100", "G": "011100101101011",
    "H": "101101111101101", "I": "111010010010111", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010", "P": "110101110100100",
    "R": "110101110101101", "S": "011100010001110", "T": "111010010010010", "U": "101101101101111",
    "V": "101101101101010", "W": "101101111111101", "X": "101101010101101", "Y": "101101010010010",
}


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = bytearray([255] * (width * height * 3))

    def dot(self, x, y, colour):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(colour)

    def line(self, x0, y0, x1, y1, colour, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for s in range(steps + 1):
            t = s / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.dot(x + dx - width // 2, y + dy - width // 2, colour)

    def text(self, x, y, words, colour=(0, 0, 0), scale=2):
        for ch in words.upper():
            glyph = FONT.get(ch, FONT[" "])
            for row in range(5):
                for col in range(3):
                    if glyph[row * 3 + col] == "1":
                        for sx in range(scale):
                            for sy in range(scale):
                                self.dot(x + col * scale + sx, y + row * scale + sy, colour)
            x += 4 * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def plot(runs, path):
    W, H, left, right, top, bottom = 960, 540, 80, 20, 50, 60
    c = Canvas(W, H)
    demand = campaign_demand(runs)
    values = list(demand.values()) + [l.get("arrowDps", 0) for run in runs for l in run["levels"]]
    values = [v for v in values if v > 0] or [1]
    low = 10 ** math.floor(math.log10(min(values)))
    high = 10 ** math.ceil(math.log10(max(values)))
    first, last = 2, max(list(demand) + [3])

    def X(index):
        return left + (index - first) / max(1, last - first) * (W - left - right)

    def Y(v):
        v = max(v, low)
        return H - bottom - (math.log10(v) - math.log10(low)) / (math.log10(high) - math.log10(low)) * (H - top - bottom)

    grey = (215, 215, 215)
    decade = low
    while decade <= high * 1.0001:
        c.line(left, Y(decade), W - right, Y(decade), grey)
        label = f"{decade:.0f}" if decade >= 1 else f"{decade:g}"
        c.text(left - 8 - 8 * len(label), Y(decade) - 5, label)
        decade *= 10
    for index in range(first, last + 1):
        if (index - 1) % 10 == 0 or index == first:
            c.line(X(index), top, X(index), H - bottom, grey)
            c.text(X(index) - 6, H - bottom + 8, str(index - 1))
    c.line(left, H - bottom, W - right, H - bottom, (0, 0, 0))
    c.line(left, top, left, H - bottom, (0, 0, 0))
    c.text(W // 2 - 60, H - 22, "LEVEL (SHOWN)")
    c.text(left, 12, "DAMAGE PER SECOND: ASKED (BLACK) AND OWNED ARROWS PER PATH")

    points = sorted(demand.items())
    for (i0, v0), (i1, v1) in zip(points, points[1:]):
        c.line(X(i0), Y(v0), X(i1), Y(v1), (0, 0, 0), 2)
    legend_x = W - right - 200
    for n, run in enumerate(runs):
        colour = COLOURS.get(run["path"], (120, 120, 120))
        levels = sorted(run["levels"], key=lambda l: l["index"])
        for a, b in zip(levels, levels[1:]):
            c.line(X(a["index"]), Y(a.get("arrowDps", 0)), X(b["index"]), Y(b.get("arrowDps", 0)), colour, 2)
        for l in levels:
            if not l["won"]:
                x, y = X(l["index"]), Y(l.get("arrowDps", 0))
                c.line(x - 6, y - 6, x + 6, y + 6, colour, 3)
                c.line(x - 6, y + 6, x + 6, y - 6, colour, 3)
        y = H - bottom - 20 - 18 * n
        c.line(legend_x, y + 4, legend_x + 24, y + 4, colour, 3)
        c.text(legend_x + 32, y, run["path"])
    with open(path, "wb") as f:
        f.write(c.png())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("runs", nargs="+")
    parser.add_argument("--doc", required=True)
    parser.add_argument("--png", required=True)
    args = parser.parse_args()
    runs = [run for run in load(args.runs) if run.get("levels")]
    if not runs:
        print("ERROR no run with any level played; nothing written", file=sys.stderr)
        return 1
    png_name = args.png.split("/")[-1]
    write_doc(args.doc, section(runs, png_name))
    first_seed = runs[0].get("seed")
    plot([run for run in runs if run.get("seed") == first_seed], args.png)
    print(f"wrote {args.doc} and {args.png} from {len(runs)} paths")
    return 0


if __name__ == "__main__":
    sys.exit(main())
