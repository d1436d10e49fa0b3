#!/usr/bin/env python3
"""The campaign's design model.

    tools/campaign/campaignModel.py            prints the band tables of docs/campaign.md from data/campaign
    tools/campaign/campaignModel.py --write    rewrites data/campaign from the design rules below

The report reads the files as they stand, so it also checks hand edits. --write overwrites them. Either
way the model first checks its mirror of the shops' prices against game/content, and exits 1 on a fault
(a price that differs, a level some path cannot win, more lives lost than allowed, rainbow enemies too early).
"""
import glob, json, math, os, re, sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "data", "campaign")
KINDS = ["skeleton", "knight", "worm", "devil", "ice_monster", "runner", "creature", "dragon", "dark_boss"]
ELEMENTS = ["regular", "fire", "ice", "lightning", "poison"]

# ---------------- resistance tiers ----------------
BASE = {  # tier-1 values where given; a profile for the others that widens with the tier
    "knight":      [0.75, 1.3, 1.3, 1.5, 1.0],
    "skeleton":    [1.1, 1.0, 1.3, 1.3, 0.75],
    "devil":       [1.0, 0.75, 1.5, 1.3, 1.3],
    "worm":        [1.0, 1.2, 0.9, 0.8, 0.8],
    "ice_monster": [1.0, 1.4, 0.5, 1.0, 1.1],
    "runner":      [1.0, 0.9, 1.3, 1.0, 1.2],
    "creature":    [0.8, 1.1, 1.0, 1.3, 0.7],
    "dragon":      [0.9, 0.6, 1.4, 1.2, 1.0],
    "dark_boss":   [0.9, 0.9, 0.9, 1.2, 0.9],
}
TIER1_NEUTRAL = {"worm", "ice_monster", "runner", "creature", "dragon", "dark_boss"}

def special(kind, element, tier):
    if kind == "ice_monster" and element == "ice": return True
    if kind == "devil" and element == "fire" and tier >= 4: return True
    if kind == "dragon" and element == "fire" and tier >= 5: return True
    if kind == "knight" and element == "regular" and tier >= 6: return True
    return False

def tier_value(kind, i, tier):
    if tier == 1:
        return 1.0 if kind in TIER1_NEUTRAL else BASE[kind][i]
    v = BASE[kind][i] ** (1 + 0.15 * (tier - 1))
    return round(min(2.0, max(0.25, v)), 2)

def tiers():
    out = {}
    for t in range(1, 8):
        out[str(t)] = {k: {e: {"value": tier_value(k, i, t), "resistSpecial": special(k, e, t)}
                           for i, e in enumerate(ELEMENTS)} for k in KINDS}
    return out

def tier_of(n):
    for t, last in ((1, 1), (2, 9), (3, 19), (4, 34), (5, 59), (6, 91)):
        if n <= last: return t
    return 7

TIERS = tiers()


# ---------------- the shops' tables ----------------
# Mirrors of ARMORY and MAGIC (game/content/armoryProperties.cpp, magicShopProperties.cpp); entry L is
# level L. check_tables() reads the prices from those sources and stops the model when they differ.
ARCHERS = [None, (0, 1), (100, 2), (510, 3), (5000, 4), (10000, 5)]                  # (price, archers)
STRENGTH = [None, (0, 10), (30, 20), (100, 30), (500, 40), (1200, 50), (2200, 65), (3800, 85), (6800, 100),
            (35000, 150), (100000, 250)]                                              # (price, damage)
AUTOFIRE = [None, (0, None), (1500, 2000), (3000, 1000), (5000, 500)]                # (price, ms between shots)
SPEED = [None, (0, 2), (30, 1), (400, 0.8), (3000, 0.4), (30000, 0.2), (90000, 0.1)]  # (price, s between shots)
DEFENCE = [None, (0, 0), (150, 50), (1000, 500), (3000, 2500), (7000, 10000), (25000, 25000)]  # (price, hp)
ARMORY_TABLE = {"addarcher": ARCHERS, "strength": STRENGTH, "autofire": AUTOFIRE, "speed": SPEED,
                "defence": DEFENCE}
ELEMENT_NAMES = ["fire", "ice", "lightning", "poison"]
ELEMENT_PRICES = [None, 20, 80, 500, 2100, 3500, 7000, 22000, 68000]
ARROW_MANA = [None, 0.1, 0.05, 0.05, 0.01, 0.01, 0.01, 0.01, 0.01]   # share of the full mana per element arrow
SPELL_MANA = 0.4                                                       # share of the full mana per cast
# Per element and level: (damage per projectile, projectiles per second, ms the cast lasts); poison: (damage
# per tick, ticks per second, ms). A cast's damage on one enemy in its area is their product times the
# arcane power's spell factor.
SPELL_ROWS = {
    "fire": [None, None, (2, 2, 2000), (2, 3, 2000), (3, 3, 3000), (3, 3, 4000), (4, 3, 4000), (5, 4, 4000),
             (6, 6, 5000)],
    "ice": [None, None, (1, 1, 2100), (1, 3, 2100), (1, 3, 3100), (1, 3, 4000), (1, 3, 4000), (1, 4, 4000),
            (1, 6, 5000)],
    "lightning": [None, None, (1, 1, 2000), (1.5, 2, 2100), (2, 2, 3000), (2.5, 2, 4000), (3, 3, 4000),
                  (4, 3, 4000), (5, 4, 5000)],
    "poison": [None, None, (1, 0.5, 4000), (1.5, 1 / 2.4, 5000), (2, 1 / 2.8, 6000), (2.5, 1 / 2.8, 7000),
               (3, 1 / 3.2, 8000), (4, 1 / 3.2, 9000), (5, 1 / 3.6, 10000)],
}
MANA_PRICES = [None, 0, 50, 150, 400, 900, 1800, 3500, 6500, 12000, 20000, 35000, 60000]
MANA_RECOVER = [None, 60, 54, 48, 43, 38, 34, 30, 26, 23, 20, 17, 15]  # s to refill an empty supply
AP_PRICES = [None, 0, 100, 400, 1200, 3000, 6500, 13000, 25000, 45000, 80000]
AP_ARROW = [None, 2, 4, 6, 9, 12, 16, 21, 27, 34, 42]                   # added to every element arrow
AP_SPELL = [None, 10, 12, 15, 18, 22, 27, 33, 40, 48, 58]               # the spells' factor
TOP_SPELL = 8   # one element only reaches it; the others stop one below

def source_numbers(path, pattern):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return [float(x) for x in re.findall(pattern, f.read())]

def check_tables():
    """The mirrors above against the game's own tables; returns the differences found."""
    faults = []
    armory = source_numbers("game/content/armoryProperties.cpp", r"\.money = (\d+)")
    # the source's rows in table order; strength's first row, autofire's and defence's first levels carry none
    want = [r[0] for r in ARCHERS[1:]] + [r[0] for r in STRENGTH[2:]] + [r[0] for r in AUTOFIRE[2:]] + \
           [r[0] for r in SPEED[1:]] + [r[0] for r in DEFENCE[2:]]
    if armory[:len(want)] != want: faults.append(f"armory prices: source {armory[:len(want)]}, model {want}")
    elements = source_numbers("game/content/magicShopProperties.cpp", r"elementRow\((\d+),")
    if elements != ELEMENT_PRICES[1:] * 4: faults.append(f"element prices: source {elements}")
    with open(os.path.join(ROOT, "game/content/magicShopProperties.cpp"), encoding="utf-8") as f:
        lists = [[float(x) for x in m.split(",")] for m in re.findall(r"prices\[\] = \{([\d, ]+)\}", f.read())]
    if lists != [MANA_PRICES[1:], AP_PRICES[1:]]: faults.append(f"mana and arcane power prices: source {lists}")
    return faults

# ---------------- the player's paths ----------------
# Each path buys the best-ranked affordable next level at every shop visit: the rank is the price times the
# path's weight for its shop, so a weight of 3 makes that shop's levels look three times dearer. An item
# not affordable yet is waited for (the gold is saved, earning the 10 % bonus).
# `focus` is the element the path means to take to its Power Spell: its levels rank at FOCUS_WEIGHT of
# their price. `spellMana` is the share of the mana the path casts; the rest goes into element arrows.
# `wall`, where given, is the defence's weight in place of the armory's: a path that puts magic first still
# keeps its wall up with the blows it meets.
PATHS = {
    "arrows first": dict(key="arrows", armory=1.0, magic=4.0, spellMana=0.3, elements=["ice", "fire", "lightning", "poison"],
                         focus="ice"),
    "magic first":  dict(key="magic", armory=2.0, wall=0.5, magic=1.0, spellMana=0.8, elements=["fire", "ice", "lightning", "poison"],
                         focus="fire"),
    "balanced":     dict(key="balanced", armory=1.0, magic=1.5, spellMana=0.5, elements=["lightning", "ice", "fire", "poison"],
                         focus="lightning"),
}
FOCUS_WEIGHT = 0.4
OPENING = ["strength", "speed"]  # every path's first buys (the first level pays for the first)
BONUS_SHARE = 0.1  # of the unspent gold, paid at every level start

def fresh_loadout():
    lo = {"strength": 1, "speed": 1, "addarcher": 1, "defence": 1, "autofire": 1, "mana": 1, "ap": 1}
    lo.update({e: 0 for e in ELEMENT_NAMES})
    return lo

def next_items(lo, path):
    """(rank, shop order, what) of every next level the shops would sell this loadout."""
    items = []
    for skill, rows in ARMORY_TABLE.items():
        weight = path.get("wall", path["armory"]) if skill == "defence" else path["armory"]
        if lo[skill] + 1 < len(rows): items.append((rows[lo[skill] + 1][0] * weight, 0, skill))
    for i, e in enumerate(path["elements"]):
        level = lo[e] + 1
        if level > TOP_SPELL: continue
        if level >= TOP_SPELL - 1 and any(lo[o] == TOP_SPELL for o in ELEMENT_NAMES if o != e): continue
        focus = FOCUS_WEIGHT if e == path["focus"] else 1.0
        items.append((ELEMENT_PRICES[level] * path["magic"] * focus, 1 + i, e))
    for skill, prices in (("mana", MANA_PRICES), ("ap", AP_PRICES)):
        if lo[skill] + 1 < len(prices): items.append((prices[lo[skill] + 1] * path["magic"], 5, skill))
    return sorted(items)

def price_of(what, level):
    if what in ARMORY_TABLE: return ARMORY_TABLE[what][level][0]
    if what == "mana": return MANA_PRICES[level]
    if what == "ap": return AP_PRICES[level]
    return ELEMENT_PRICES[level]

def purchase_order(path):
    """Every purchase the path makes, in order, until the shops have nothing left to sell: the opening,
    then always the best-ranked next level (waited for when it is not affordable yet)."""
    lo, order = fresh_loadout(), []
    while True:
        items = next_items(lo, path)
        if not items: return order
        opening = [w for w in OPENING if lo[w] == 1]
        what = opening[0] if opening else items[0][2]
        lo[what] += 1
        order.append(what)

def simulate(path, gold_of_level):
    """The loadout, the purchases so far and the gold held at the start of every index 2-101."""
    lo, gold, bought, timeline = fresh_loadout(), 0.0, [], {}
    order = purchase_order(path)
    for n in range(2, 102):
        gold += int(gold * BONUS_SHARE)
        while len(bought) < len(order):
            what = order[len(bought)]
            price = price_of(what, lo[what] + 1)
            if gold < price: break
            gold -= price
            lo[what] += 1
            bought.append((n, what, lo[what]))
        timeline[n] = (dict(lo), len(bought), gold)
        gold += gold_of_level(n)
    return timeline, bought

# The simulated player (tests/support/simulatedPlayer) walks the same orders: --write writes them here,
# and every run checks the file against the paths above.
PATHS_FILE = os.path.join(ROOT, "tools", "campaign", "paths.json")

def paths_document():
    return {"paths": {p["key"]: {"name": name, "purchases": purchase_order(p)} for name, p in PATHS.items()}}

def write_paths():
    with open(PATHS_FILE, "w") as f:
        f.write("{\n  \"paths\": {\n")
        items = list(paths_document()["paths"].items())
        for i, (key, path) in enumerate(items):
            f.write(f'    {json.dumps(key)}: {{"name": {json.dumps(path["name"])},\n      "purchases": ')
            f.write(dumps_line(path["purchases"]) + "}" + ("," if i < len(items) - 1 else "") + "\n")
        f.write("  }\n}\n")

def paths_faults():
    try:
        with open(PATHS_FILE) as f: shipped = json.load(f)
    except (OSError, ValueError) as e:
        return [f"{os.path.relpath(PATHS_FILE, ROOT)} unreadable: {e}"]
    if shipped != paths_document():
        return [f"{os.path.relpath(PATHS_FILE, ROOT)} differs from the paths' purchase orders (run --write)"]
    return []

def all_elements_from(timeline, level):
    """The first index whose loadout holds every element at `level` at least."""
    for n in range(2, 102):
        if all(timeline[n][0][e] >= level for e in ELEMENT_NAMES): return n
    return None

# ---------------- what a loadout does to a kind ----------------
ACCURACY = 0.8      # share of the arrows that hit
RELOAD_PAUSE = 0.15 # s added to every reload (aiming, the bar)
TAP_RATE = 3.0      # shots a second a finger manages without constant fire
AREA_HITS = 1.5     # enemies one cast's projectiles reach on average

def shot_rate(lo):
    shots = ARCHERS[lo["addarcher"]][1] / (SPEED[lo["speed"]][1] + RELOAD_PAUSE)
    if lo["autofire"] < 2: shots = min(shots, TAP_RATE)
    return shots * ACCURACY

def owned(lo):
    return [e for e in ELEMENT_NAMES if lo[e] >= 1]

def mana_supply(lo, seconds):
    """Full supplies of mana over a level: the one at the start and the refill."""
    if not owned(lo): return 0.0
    return 1 + seconds / MANA_RECOVER[lo["mana"]]

def cast_damage(lo, element):
    """One cast's damage on one enemy in its area, before resistances."""
    row = SPELL_ROWS[element][lo[element]] if lo[element] >= 2 else None
    if not row: return 0.0
    dmg, rate, ms = row
    return dmg * rate * ms / 1000 * AP_SPELL[lo["ap"]]

def res_of(kind, element, tier):
    return TIERS[str(tier)][kind][element]["value"]

class Capacity:
    """The damage a loadout deals over a level of `seconds` against each kind, the player choosing the
    element arrows and the spell that suit the level's mix best (one of each for the whole level)."""
    def __init__(self, lo, path, seconds, tier):
        self.lo, self.path, self.seconds, self.tier = lo, path, seconds, tier
        self.shots = shot_rate(lo) * seconds
        self.mana = mana_supply(lo, seconds)
        self.arrow, self.spell = None, None

    def damage(self, kind, arrow=None, spell=None):
        arrow = self.arrow if arrow is None else arrow
        spell = self.spell if spell is None else spell
        lo, strength = self.lo, STRENGTH[self.lo["strength"]][1]
        # the path's split of the mana; all of it where it uses only the arrows or only the spell
        spell_share = self.path["spellMana"] if arrow and spell else (1.0 if spell else 0.0)
        arrow_mana, spell_mana = self.mana * (1 - spell_share), self.mana * spell_share
        special = 0.0
        element_shots = 0.0
        if arrow:
            element_shots = min(self.shots, arrow_mana / ARROW_MANA[lo[arrow]])
            special = element_shots * (strength + AP_ARROW[lo["ap"]]) * res_of(kind, arrow, self.tier)
        plain = (self.shots - element_shots) * strength * res_of(kind, "regular", self.tier)
        magic = 0.0
        if spell:
            magic = spell_mana / SPELL_MANA * cast_damage(lo, spell) * AREA_HITS * res_of(kind, spell, self.tier)
        return plain + special + magic

    def choose(self, mix):
        """mix: (kind, hp weight) pairs; picks the element arrows and spell that need the least time."""
        arrows = [""] + [e for e in owned(self.lo)]
        spells = [""] + [e for e in owned(self.lo) if self.lo[e] >= 2]
        best = None
        for a in arrows:
            for s in spells:
                t = sum(w / self.damage(k, a, s) for k, w in mix)
                if best is None or t < best[0]: best = (t, a, s)
        self.arrow, self.spell = best[1], best[2]
        return self

# ---------------- enemy variants ----------------
V = {
    "skeleton":    dict(image="skeleton", enemyType="regular", hp=1.0, dmg=1.0, damageType=1, speed=1.0,
                        scale=[0.9, 1.05], money=1.0, delay=1500),
    "swarm":       dict(image="skeleton", enemyType="regular", hp=0.55, dmg=0.6, damageType=1, speed=1.35,
                        scale=[0.7, 0.8], money=0.6, delay=1200, enemyName="Bone Swarm"),
    "knight":      dict(image="knight", enemyType="regular", hp=1.8, dmg=1.5, damageType=1, speed=0.9,
                        scale=[0.85, 0.95], money=1.6, delay=1700),
    "paladin":     dict(image="knight", enemyType="regular", hp=2.6, dmg=2.0, damageType=1, speed=0.85,
                        scale=[1.0, 1.1], money=2.4, delay=1800, splashArea=50, enemyName="Paladin"),
    "worm":        dict(image="worm", enemyType="regular", hp=1.3, dmg=1.2, damageType=5, speed=0.9,
                        scale=[0.9, 1.0], money=1.4, delay=2500),
    "devil":       dict(image="devil", enemyType="regular", hp=1.4, dmg=1.3, damageType=2, speed=1.0,
                        scale=[0.9, 1.0], money=1.5, delay=2200),
    "imp":         dict(image="devil", enemyType="flying", hp=0.8, dmg=1.0, damageType=2, speed=1.4,
                        scale=[0.6, 0.7], money=1.3, delay=2000, enemyName="Imp"),
    "ice_monster": dict(image="ice_monster", enemyType="regular", hp=2.2, dmg=1.6, damageType=3, speed=0.85,
                        scale=[0.95, 1.1], money=2.0, delay=2000),
    # any arrow but fire kills a runner at once: its hit points matter little, and so does its pay
    "runner":      dict(image="runner", enemyType="suicidal", hp=0.8, dmg=4.0, damageType=2, speed=1.0,
                        scale=[0.9, 1.0], money=0.35, delay=1000, splashArea=70),
    "creature":    dict(image="creature", enemyType="summoner", hp=5.0, dmg=0.6, damageType=1, speed=1.0,
                        scale=[0.7, 0.8], money=4.0, delay=3500, summon=("minion", 2)),
    "broodmother": dict(image="creature", enemyType="summoner", hp=5.5, dmg=0.6, damageType=1, speed=1.0,
                        scale=[0.75, 0.85], money=4.5, delay=3500, summon=("spawnRunner", 2),
                        enemyName="Brood Mother"),
    "necromancer": dict(image="skeleton", enemyType="summoner", hp=3.0, dmg=0.5, damageType=1, speed=0.8,
                        scale=[1.15, 1.25], money=3.0, delay=3000, summon=("minion", 3),
                        enemyName="Necromancer"),
    "dragon":      dict(image="dragon", enemyType="flying", hp=2.4, dmg=1.0, damageType=2, speed=0.85,
                        scale=[0.8, 0.9], money=2.6, delay=1000),
    "frostBrute":  dict(image="ice_monster", enemyType="regular", hp=2.6, dmg=2.0, damageType=3, speed=0.8,
                        scale=[1.1, 1.2], money=2.4, delay=2200, splashArea=60, enemyName="Frost Brute"),
    "drake":       dict(image="dragon", enemyType="flying", hp=1.0, dmg=1.0, damageType=2, speed=1.2,
                        scale=[0.6, 0.7], money=1.6, delay=1000, enemyName="Drake"),
    "wormQueen":   dict(image="worm", enemyType="summoner", hp=4.0, dmg=1.0, damageType=5, speed=0.8,
                        scale=[1.15, 1.25], money=3.5, delay=3000, summon=("wormling", 2),
                        enemyName="Worm Queen"),
    "templar":     dict(image="knight", enemyType="regular", hp=2.4, dmg=1.8, damageType=1, speed=0.9,
                        scale=[1.0, 1.1], money=2.4, delay=1800, splashArea=60, repair=0.05,
                        enemyName="Templar"),
    "ravager":     dict(image="runner", enemyType="suicidal", hp=1.0, dmg=6.0, damageType=2, speed=1.15,
                        scale=[1.05, 1.15], money=0.5, delay=1000, splashArea=100, enemyName="Ravager"),
    # summoned only: no pay
    "minion":      dict(image="skeleton", enemyType="regular", hp=0.5, dmg=0.6, damageType=1, speed=1.2,
                        scale=[0.7, 0.8], money=1, delay=1400, summoned=True),
    "spawnRunner": dict(image="runner", enemyType="suicidal", hp=0.4, dmg=3.0, damageType=2, speed=1.2,
                        scale=[0.7, 0.8], money=1, delay=1000, splashArea=60, summoned=True),
    "wormling":    dict(image="worm", enemyType="regular", hp=0.4, dmg=0.5, damageType=5, speed=1.1,
                        scale=[0.6, 0.7], money=1, delay=2500, summoned=True),
}
RAINBOW_BASES = ["knight", "ice_monster", "devil", "dragon"]

BOSSES = {
    11: ("boneLord", dict(image="skeleton", enemyType="regular", hp=16, dmg=4, damageType=1, speed=0.6,
                          scale=1.9, money=12, delay=1600, splashArea=60, repair=0.2, enemyName="Bone Lord"),
         ["skeleton", "swarm"]),
    21: ("ironKnight", dict(image="knight", enemyType="regular", hp=20, dmg=5, damageType=1, speed=0.6,
                            scale=1.8, money=14, delay=1800, splashArea=70, repair=0.2, enemyName="Iron Knight"),
         ["knight", "skeleton", "worm"]),
    31: ("greatWorm", dict(image="worm", enemyType="regular", hp=22, dmg=5, damageType=5, speed=0.6,
                           scale=1.9, money=15, delay=2200, repair=0.2, enemyName="Great Worm"),
         ["worm", "runner", "ice_monster"]),
    41: ("archDevil", dict(image="devil", enemyType="regular", hp=24, dmg=5, damageType=2, speed=0.65,
                           scale=1.9, money=16, delay=2000, repair=0.2, enemyName="Arch-Devil"),
         ["devil", "imp", "knight"]),
    51: ("frostGiant", dict(image="ice_monster", enemyType="regular", hp=26, dmg=6, damageType=3, speed=0.55,
                            scale=2.0, money=17, delay=2200, splashArea=80, repair=0.2, enemyName="Frost Giant"),
         ["ice_monster", "paladin", "dragon"]),
    61: ("elderCreature", dict(image="creature", enemyType="summoner", hp=26, dmg=1, damageType=1, speed=0.7,
                               scale=1.2, money=18, delay=2500, repair=0.2, summon=("spawnRunner", 4),
                               enemyName="Elder Creature"),
         ["creature", "runner", "devil"]),
    71: ("wyrm", dict(image="dragon", enemyType="flying", hp=28, dmg=1, damageType=2, speed=0.45,
                      scale=1.6, money=18, delay=1000, repair=0.2, enemyName="Wyrm"),
         ["paladin", "dragon", "frostBrute"]),
    81: ("hellLord", dict(image="devil", enemyType="regular", hp=28, dmg=6, damageType=2, speed=0.55,
                          scale=2.1, money=20, delay=1800, repair=0.2, enemyName="Hell Lord"),
         ["devil", "necromancer", "dragon", "ice_monster"]),
    91: ("boneKing", dict(image="skeleton", enemyType="summoner", hp=30, dmg=2, damageType=1, speed=0.5,
                          scale=2.2, money=22, delay=2200, repair=0.2, summon=("minion", 5), enemyName="Bone King"),
         ["paladin", "dragon", "broodmother", "ice_monster"]),
}

# variants by the level of their first appearance; the level brings the variant alone, but for the
# bone swarm, which first escorts the Bone Lord and joins the mixes from 54
INTRO = {2: "skeleton", 6: "knight", 10: "worm", 13: "runner", 16: "devil", 24: "ice_monster",
         28: "dragon", 34: "creature", 38: "imp", 44: "paladin", 47: "necromancer", 54: "swarm",
         57: "frostBrute", 64: "broodmother", 68: "drake", 74: "wormQueen", 78: "templar", 88: "ravager"}
ALONE_EXCEPT = {"swarm"}

def pool(n):
    return [v for first, v in sorted(INTRO.items()) if first <= n]

def variant(key):
    if key in V: return V[key]
    return next(b[1] for b in BOSSES.values() if b[0] == key)

def is_boss_key(key):
    return any(b[0] == key for b in BOSSES.values())

def is_intro(n):
    """A level that introduces a variant (the first level, the gentle start, is not eased further)."""
    return n > 2 and n in INTRO and INTRO[n] not in ALONE_EXCEPT


# ---------------- the curve (the constants to tune) ----------------
PRESSURE_START = 0.22   # share of the weakest path's damage a level needs at index 2
PRESSURE_STEP = 0.012   # added per index
PRESSURE_TOP = 0.47     # the regular levels' ceiling
BOSS_PRESSURE = 1.3     # a boss level's pressure over a regular level's at the same index
BOSS_STEP = 1.35        # a boss level's enemy hit points at most this times the regular curve's
INTRO_HP = 0.8          # an introduced variant's hit points, as a share of the regular curve's
STEP_LIMIT = 1.25       # a level's enemy hit points at most this times either neighbour's
EARLY_STEP, EARLY_LAST = 1.7, 9  # up to index 9 the shops double the damage in a few levels: steeper steps
WALK_SECONDS = 14       # added to the spawning time: the last enemies' walk
COUNT_START, COUNT_RISE, COUNT_SCALE = 5, 45, 35.0   # enemies: 5 + 45 × (1 − e^(−(n−2)/35))
SPAWN_START, SPAWN_STEP = 35000, 550                  # ms of spawning at index 2, added per index
MAX_FLYERS = 6          # flyers a level brings at most (each one that passes costs a life)
FLYER_SECONDS = 3.0     # the weakest path shoots one flyer of a line down within this
FLYER_ATTENTION = 0.5   # share of a flyer's crossing the player spends on the flyers
FIELD = 400.0           # units a flyer crosses
MAX_LIVES_LOST = 3      # on any one level, on any path
RUNNER_SECONDS = 0.6    # the player's time to spot and shoot one runner (any arrow but fire kills it)
RAINBOW_EARLIEST = 84   # rainbow enemies come no earlier,
RAINBOW_ELEMENT_LEVEL = 4  # and only once every path holds every element at this level (one mana per 100 arrows)
RAINBOW_LEAD = 3        # levels after the last path gets there
RAINBOW_HITS = 15       # element arrows of the weakest path a rainbow enemy takes
FINAL_STEP = 1.5        # the final level's hit points at most this times the last regular level's
FINAL_LINES = 7         # lines of two paladins, devils and ice monsters each in the final level
FINAL_ESCORT = 0.78     # the final escort's hit points, as a share of the last regular level's curve
FINAL_BOSS_FLOOR = 30   # the Dark One stands at least this long against the weakest path's arrows alone
FIRST_HP = 10           # the first level's skeletons: the first arrow (10, spread 0.2) kills on a good draw only
SPELL_WORTH = 0.5       # a cast of the magic-first path should take this share of a mixed enemy at least
INTRO_EASE = 0.65       # a level that introduces a variant takes at most this share of a regular level's pressure
INTRO_PAY = 0.75        # and pays this share of the income plan
BOSS_PAY = 2.0          # a boss level pays this share of the income plan
WALL_LAG = 6            # levels by which the blows lag behind the walls the paths own
BLOW_SHARE = 0.005      # a blow of weight 1 takes this share of the weakest path's wall (at least 2 hit points)
BOSS_BLOW = 6.0         # a boss's own blows this times harder than a regular enemy's of the same weight
BOSS_ESCORT_BLOW = 1.5  # a boss level's escort strikes this times harder
BOSS_SQUEEZE = 0.75     # a boss level's escort comes within this share of the spawning time at index 11 (its
BOSS_SQUEEZE_STEP = 0.004  # lines overlap), less by this per index
BOSS_STAND = 12.0       # a summoning boss stands calling this long against the strongest path's arrows alone
BOSS_SUMMON_CALLS = 1   # calls a boss level's summoners make in the sizing of its hit points
BOSS_RUSH = 1.2         # a boss level's walkers walk this times faster (a flyer's hit points assume its pace)
FINAL_BLOW = 4.0        # the final level's blows this times harder, sized on the weakest path's wall as it stands
FINAL_RAVAGERS = 8      # ravagers in the final escort, in pairs
FINAL_LINE_DELAY = 2000 # ms between the final escort's lines
FINAL_RAY_SHARE = 0.3   # of the weakest path's wall one ray of the Dark One takes (it strikes every frame)
RAY_FRAMES = 150        # frames a ray lasts (game/combat/darkBoss)
# The Dark One's own resistances: his tier's row, but the fire sweep and the swamp do not simply end him
# (the sweep kills whatever fire does not stop, the swamp takes an enemy's whole hit points): fire stops at
# him, the swamp takes a quarter; lightning's Power Spell leaves him one breath by its own rule.
FINAL_BOSS_SPECIAL = {"fire": None, "poison": 0.25}   # element: its value (None: the tier's)
FINAL_BOSS_HARD = 0.5   # his resistances but lightning's (his weak spot) at this share of his tier's
FINAL_BOSS_SPEED = 1.0  # his pace factor: he reaches the wall while the escort still comes
FINAL_BOSS_START = 0     # ms

def pressure(n):
    p = min(PRESSURE_TOP, PRESSURE_START + PRESSURE_STEP * (n - 2))
    return p * BOSS_PRESSURE if n in BOSSES else p

def enemy_count(n):
    return int(round(COUNT_START + COUNT_RISE * (1 - math.exp(-(n - 2) / COUNT_SCALE))))

def spawn_time(n):
    return SPAWN_START + SPAWN_STEP * (n - 2)

def window(n):
    return spawn_time(n) / 1000 + WALK_SECONDS

def pace(n):
    return min(1.15, 0.6 + 0.012 * (n - 2))

# ---------------- which enemies ----------------
INTRO_SHARE = {"runner": 1.0, "ravager": 0.6, "creature": 0.125, "broodmother": 0.125, "necromancer": 0.125, "wormQueen": 0.125,
               "dragon": 0.33, "imp": 0.33, "drake": 0.33}   # of the level's count; others 0.5
MIX_WEIGHT = {"creature": 0.12, "broodmother": 0.1, "necromancer": 0.12, "wormQueen": 0.12, "dragon": 0.5,
              "imp": 0.6, "drake": 0.5, "runner": 0.6, "ravager": 0.4}  # a variant's share in a mix; others 1

def is_flyer(key):
    return variant(key)["enemyType"] == "flying"

def cap_flyers(plan, limit=MAX_FLYERS):
    flyers = sum(c for k, c in plan if is_flyer(k))
    if flyers <= limit: return plan
    return [(k, max(1, int(c * limit / flyers)) if is_flyer(k) else c) for k, c in plan]

def mixed_plan(n):
    """The rotation of three to five variants known by n, with skeletons on odd and devils on even levels."""
    c = enemy_count(n)
    keys = pool(n)
    k = min(len(keys), 2 + (n % 3) + (1 if n > 40 else 0))
    chosen = list(dict.fromkeys(keys[(n * 3 + i * 5) % len(keys)] for i in range(k)))
    if n >= 16 and "devil" not in chosen and n % 2 == 0: chosen.append("devil")
    if "skeleton" not in chosen and n % 2 == 1: chosen.append("skeleton")
    total_w = sum(MIX_WEIGHT.get(x, 1.0) for x in chosen)
    return cap_flyers([(x, max(1, int(round(c * MIX_WEIGHT.get(x, 1.0) / total_w)))) for x in chosen])

# a new variant of a kind met before whose own threat is small (capped flyers, runners) comes with these
INTRO_ESCORT = {"imp": "devil", "drake": "skeleton", "ravager": "knight"}

def plan_level(n):
    c = enemy_count(n)
    if n in INTRO and INTRO[n] not in ALONE_EXCEPT:
        key = INTRO[n]
        own = max(4 if key not in MIX_WEIGHT else 3, int(c * INTRO_SHARE.get(key, 0.5)))
        plan = [(key, own)]
        if key in INTRO_ESCORT: plan.append((INTRO_ESCORT[key], max(3, (c - own) // 2)))
        return cap_flyers(plan)
    if n in BOSSES:
        boss, v, escort = BOSSES[n]
        per = max(2, (c - 4) // len(escort))
        return cap_flyers([(k, per) for k in escort] + [(boss, 1 if n < 91 else 2)])
    return mixed_plan(n)

def summons_of(plan, calls=3):
    """(summoned key, how many) a plan's summoners call: about three calls each."""
    out = {}
    for key, cnt in plan:
        v = variant(key)
        if "summon" in v:
            s, amount = v["summon"]
            out[s] = out.get(s, 0) + amount * calls * cnt
    return out

def hp_mix(plan, boss_level=False):
    """(kind, hit points at unit 1) of a plan, summons included; runners apart (one arrow kills them).
    On a boss level the summons count as hit points of one call: the summoners are shot first and call
    little (summoned runners cost no attention there, they come in the boss's time)."""
    mix, runners = [], 0
    calls = BOSS_SUMMON_CALLS if boss_level else 3
    for key, cnt in plan:
        v = variant(key)
        if v["enemyType"] == "suicidal": runners += cnt
        else: mix.append((v["image"], v["hp"] * cnt))
    for key, cnt in summons_of(plan, calls).items():
        v = variant(key)
        if v["enemyType"] == "suicidal" and not boss_level: runners += cnt
        else: mix.append((v["image"], v["hp"] * cnt))
    return mix, runners

def unit_hp_for(plan, n, caps, share, boss_level=False):
    """The hit points of a weight-1 enemy that make the plan take `share` of the level on its hardest path."""
    mix, runners = hp_mix(plan, boss_level)
    if not mix: return None
    best = None
    for cap in caps.values():
        cap.choose(mix)
        need = sum(w / cap.damage(k) for k, w in mix)
        spare = share - runners * RUNNER_SECONDS / cap.seconds
        u = max(0.0, spare) / need if need else 0
        best = u if best is None else min(best, u)
    return best

def smooth(raw):
    """No step above STEP_LIMIT (EARLY_STEP to index EARLY_LAST) either way, never above the raw figure."""
    out = dict(raw)
    keys = sorted(out)
    step = lambda b: EARLY_STEP if b <= EARLY_LAST else STEP_LIMIT
    for a, b in zip(keys, keys[1:]): out[b] = min(out[b], out[a] * step(b))
    for a, b in reversed(list(zip(keys, keys[1:]))): out[a] = min(out[a], out[b] * step(b))
    return out

# ---------------- building the levels ----------------
INCOME = [(2, 40), (5, 95), (10, 230), (15, 420), (20, 650), (30, 1300), (40, 1900), (50, 2700),
          (60, 3700), (70, 4900), (80, 6300), (90, 8200), (101, 11000)]
DROP_SHARE = 0.1    # kills that drop their money again (a summoner always drops)
FLYER_LINE = 2      # flyers side by side at most
FLYER_PACE = {"dragon": 0.03, "devil": 0.025}  # the kinds' walk in units per ms (game/content/enemyKinds)

def income(n):
    for (a, va), (b, vb) in zip(INCOME, INCOME[1:]):
        if a <= n <= b:
            return va * (vb / va) ** ((n - a) / (b - a))
    return INCOME[-1][1]

def planned_income(n):
    pay = income(n)
    if n in BOSSES: pay *= BOSS_PAY
    elif is_intro(n): pay *= INTRO_PAY
    return pay

def drop_factor(v):
    return 1 + (1.0 if v["enemyType"] == "summoner" else DROP_SHARE)

def unit_money(plan, n):
    weight = sum(variant(k)["money"] * c * drop_factor(variant(k)) for k, c in plan)
    return planned_income(n) / weight

def wall_damage(v, wall):
    return int(max(1, round(max(2, wall * BLOW_SHARE) * v["dmg"])))

def round_hp(hp):
    return int(max(6, round(hp, -1) if hp > 100 else round(hp)))

def make_enemy(key, v, n, hp, money, wall, count):
    d = {"image": v["image"], "enemyType": v["enemyType"]}
    if v.get("enemyName"): d["enemyName"] = v["enemyName"]
    d["enemyCount"] = count
    d["hp"] = round_hp(hp)
    d["damage"] = wall_damage(v, wall)
    d["damageType"] = v["damageType"]
    d["speed"] = round(v["speed"] * pace(n), 2)
    d["scale"] = v["scale"]
    d["money"] = 1 if v.get("summoned") else int(max(1, round(money * v["money"])))
    d["delayBetweenAttacks"] = v["delay"]
    for f in ("splashArea", "repair"):
        if f in v: d[f] = v[f]
    if "summon" in v:
        d["enemyToSummon"], d["enemyToSummonAmount"] = v["summon"]
    return d

def make_rainbow(base, n, hp, money, wall, count):
    """money: the rainbow enemy's own pay (it is not part of the level's planned income)."""
    d = make_enemy(base, V[base], n, hp, money / V[base]["money"], wall, count)
    d["hp"] = max(1, int(round(hp)))
    d["speed"] = 0.6
    d["rainbow"] = True
    d["enemyName"] = "Rainbow " + V[base]["image"].replace("_", " ").title()
    return d

def line_amount(key, count, n):
    amount = 1 if count < 6 or n < 8 else (2 if count < 16 else 3)
    return min(amount, FLYER_LINE) if is_flyer(key) else amount

def waves_for(plan, n, total_time):
    """plan: list of (key, count). Spreads each key's enemies over lines across the spawn time."""
    order = []
    groups = len(plan)
    for gi, (key, count) in enumerate(plan):
        if count <= 0: continue
        amount = line_amount(key, count, n)
        lines = max(1, count // amount)
        rest = count - lines * amount
        start = int(round(total_time * gi / (groups + 1) * 0.6 / 500.0)) * 500
        span = total_time - start - 4000
        delay = max(1500, int(span / max(1, lines) / 100) * 100)
        w = {"name": key, "start": start, "amount": amount}
        if lines > 1:
            w["count"] = lines
            w["delay"] = delay
        if n >= 12 and variant(key)["image"] in ("knight", "ice_monster") and amount > 1:
            w["random"] = False
        order.append(w)
        if rest:
            order.append({"name": key, "start": start + delay * lines // 2 + 250, "amount": rest})
    return order

def plan_gold(plan, n):
    um = unit_money(plan, n)
    return sum(int(max(1, round(um * variant(k)["money"]))) * c * drop_factor(variant(k)) for k, c in plan)

def level_gold(lvl):
    return sum(v["money"] * v["enemyCount"] * drop_factor(v) for v in lvl["enemies"].values())

FINAL_LOADOUT = {"ap": len(AP_PRICES) - 1, "mana": len(MANA_PRICES) - 1}  # the story gives them before index 101

def capacities(timelines, n, elements_at=None):
    caps = {}
    for name, path in PATHS.items():
        lo = dict(timelines[name][0][n][0])
        if elements_at: lo.update({e: elements_at for e in ELEMENT_NAMES})
        if n == 101: lo.update(FINAL_LOADOUT)
        caps[name] = Capacity(lo, path, window(n), tier_of(n))
    return caps

def arrows_per_second(cap, kind):
    """A path's arrows alone on one enemy of a kind: its best element arrows (or plain), no spell; what
    meets a flyer crossing the field."""
    return max(cap.damage(kind, a, "") for a in [""] + owned(cap.lo)) / cap.seconds

def flyer_cap(key, n, caps, count):
    """The most hit points a flyer may have so that every path's arrows shoot a line of them down in time."""
    v = variant(key)
    per_second = [arrows_per_second(cap, v["image"]) for cap in caps.values()]
    return min(per_second) * FLYER_SECONDS / line_amount(key, count, n)

def rainbow_hp(caps):
    return 0.001 * min(STRENGTH[c.lo["strength"]][1] + AP_ARROW[c.lo["ap"]] for c in caps.values()) * RAINBOW_HITS

def first_rainbow(timelines):
    ready = [all_elements_from(t[0], RAINBOW_ELEMENT_LEVEL) for t in timelines.values()]
    if None in ready: return None
    return max(RAINBOW_EARLIEST, max(ready) + RAINBOW_LEAD)

def level_wall(timelines, n):
    """The wall a level's blows are sized on."""
    return min_wall(timelines, n) * (BOSS_ESCORT_BLOW if n in BOSSES else 1)

def rush(enemy):
    if enemy["enemyType"] != "flying": enemy["speed"] = round(enemy["speed"] * BOSS_RUSH, 2)
    return enemy

def summoner_stand(v, caps):
    """A summoning boss's hit points: it stands calling BOSS_STAND seconds against the strongest path's arrows."""
    return max(arrows_per_second(cap, v["image"]) for cap in caps.values()) * BOSS_STAND

def summon_wall(timelines, n):
    """A boss level's summons strike the wall as the weakest path owns it then: they come late in the level."""
    return min_wall(timelines, n, 0) * BOSS_ESCORT_BLOW if n in BOSSES else None

def boss_squeeze(n):
    return BOSS_SQUEEZE - BOSS_SQUEEZE_STEP * (n - 11)

def build_level(n, plan, unit, caps, wall, rainbow_from, summons_wall=None):
    """summons_wall: the wall the summons' blows are sized on (the level's own by default)."""
    um = unit_money(plan, n)
    enemies = {}
    for key, cnt in plan:
        v = variant(key)
        hp = unit * v["hp"]
        if is_flyer(key) and not is_boss_key(key): hp = min(hp, flyer_cap(key, n, caps, cnt))
        if is_boss_key(key) and "summon" in v: hp = max(hp, summoner_stand(v, caps))
        blow = wall * BOSS_BLOW / BOSS_ESCORT_BLOW if is_boss_key(key) else wall
        enemies[key] = make_enemy(key, v, n, hp, um, blow, cnt)
    for s in summons_of(plan):
        enemies[s] = make_enemy(s, V[s], n, unit * V[s]["hp"], um, summons_wall or wall, 0)
    total_time = spawn_time(n)
    if n in BOSSES:
        for e in enemies.values(): rush(e)
        total_time = int(total_time * boss_squeeze(n))
    order = waves_for([(k, c) for k, c in plan if not is_boss_key(k)], n, total_time)
    for key, cnt in plan:
        if is_boss_key(key):
            order.append({"name": key, "start": int(total_time * 0.55 / 500) * 500, "amount": cnt,
                          **({"count": 1} if cnt == 1 else {}), "minX": 100, "maxX": 220})
    if rainbow_from and n >= rainbow_from and n not in BOSSES:
        base = RAINBOW_BASES[n % len(RAINBOW_BASES)]
        rk = "rainbow" + base.title().replace("_", "")
        rc = 1 if n < 92 else 2
        enemies[rk] = make_rainbow(base, n, rainbow_hp(caps), income(n) / enemy_count(n), wall, rc)
        order.append({"name": rk, "start": int(total_time * 0.4 / 500) * 500, "amount": rc, "width": 0.5})
    order.sort(key=lambda w: (w["start"], w["name"]))
    return {"index": n, "timeBeforeNextLevel": 3000 if n < 50 else 4000, "enemies": enemies, "order": order}

def min_wall(timelines, n, lag=WALL_LAG):
    """The weakest path's wall lag levels before n: blows are sized for a player a little behind the plan."""
    m = min(100, max(2, n - lag))
    return min(DEFENCE[t[0][m][0]["defence"]][1] for t in timelines.values())

def unit_curve(timelines):
    """The regular curve (smoothed) and every level's own unit hit points."""
    raw, unit = {}, {}
    for n in range(2, 101):
        raw[n] = unit_hp_for(mixed_plan(n), n, capacities(timelines, n), pressure(n) / (BOSS_PRESSURE if n in BOSSES else 1))
    raw[2] = FIRST_HP / V["skeleton"]["hp"]
    chain = smooth(raw)
    for n in range(2, 101):
        caps, plan = capacities(timelines, n), plan_level(n)
        if n in BOSSES:
            unit[n] = min(unit_hp_for(plan, n, caps, pressure(n), True), chain[n] * BOSS_STEP)
        elif is_intro(n):
            eased = unit_hp_for(plan, n, caps, INTRO_EASE * pressure(n))
            unit[n] = chain[n] * INTRO_HP if eased is None else min(chain[n] * INTRO_HP, eased)
        else:
            unit[n] = chain[n]
    return chain, unit

def run_paths(gold):
    return {name: simulate(path, gold) for name, path in PATHS.items()}

def build_all():
    plans = {n: plan_level(n) for n in range(2, 101)}
    plain_gold = {n: plan_gold(plans[n], n) for n in plans}
    plain_gold[101] = 0
    rainbow_from = first_rainbow(run_paths(lambda n: plain_gold[n]))
    levels = {}
    timelines = run_paths(lambda n: plain_gold[n])
    for _ in range(2):   # the rainbow enemies pay too: build, then rebuild on what the levels pay
        chain, unit = unit_curve(timelines)
        for n in range(2, 101):
            levels[n] = build_level(n, plans[n], unit[n], capacities(timelines, n), level_wall(timelines, n),
                                    rainbow_from, summon_wall(timelines, n))
        timelines = run_paths(lambda n: level_gold(levels[n]) if n in levels else 0)
    chain, unit = unit_curve(timelines)
    for n in range(2, 101):
        levels[n] = build_level(n, plans[n], unit[n], capacities(timelines, n), level_wall(timelines, n), rainbow_from,
                                summon_wall(timelines, n))
    levels[1] = prologue()
    levels[101] = final_level(levels[100], chain[100], timelines)
    return levels, timelines, rainbow_from

# ---------------- the prologue and the final level ----------------
def prologue():
    e = {
        "skeleton": dict(image="skeleton", enemyType="regular", enemyCount=12, hp=120, damage=20, damageType=1,
                         speed=1.0, scale=[0.9, 1.05], money=10, delayBetweenAttacks=1500),
        "knight": dict(image="knight", enemyType="regular", enemyCount=8, hp=300, damage=30, damageType=1,
                       speed=0.9, scale=[0.85, 0.95], money=20, delayBetweenAttacks=1700),
        "runner": dict(image="runner", enemyType="suicidal", enemyCount=6, hp=80, damage=150, damageType=2,
                       speed=1.0, scale=[0.9, 1.0], money=10, delayBetweenAttacks=1000, splashArea=70),
        "devil": dict(image="devil", enemyType="regular", enemyCount=6, hp=250, damage=40, damageType=2, speed=1.0,
                      scale=[0.9, 1.0], money=20, delayBetweenAttacks=2200),
        "dragon": dict(image="dragon", enemyType="flying", enemyCount=4, hp=500, damage=1, damageType=2, speed=0.8,
                       scale=[0.8, 0.9], money=30, delayBetweenAttacks=1000),
        "creature": dict(image="creature", enemyType="summoner", enemyCount=2, hp=1500, damage=10, damageType=1,
                         speed=1.0, scale=[0.7, 0.8], money=50, delayBetweenAttacks=3000, enemyToSummon="minion",
                         enemyToSummonAmount=3),
        "minion": dict(image="skeleton", enemyType="regular", enemyCount=0, hp=60, damage=15, damageType=1,
                       speed=1.2, scale=[0.7, 0.8], money=1, delayBetweenAttacks=1400),
        "horde": dict(image="knight", enemyType="regular", enemyName="Black Guard", enemyCount=60, hp=4000,
                      damage=120, damageType=1, speed=1.1, scale=[1.0, 1.1], money=1, delayBetweenAttacks=1200,
                      splashArea=50),
        "shadowWing": dict(image="dragon", enemyType="flying", enemyName="Shadow Wing", enemyCount=24, hp=5000,
                           damage=1, damageType=2, speed=1.3, scale=[0.9, 1.0], money=1, delayBetweenAttacks=1000,
                           rainbow=True),
    }
    order = [
        {"name": "skeleton", "start": 0, "amount": 2, "count": 3, "delay": 3000},
        {"name": "knight", "start": 6000, "amount": 2, "count": 2, "delay": 4000, "random": False},
        {"name": "skeleton", "start": 12000, "amount": 3, "count": 2, "delay": 3000},
        {"name": "runner", "start": 15000, "amount": 3, "count": 2, "delay": 3000},
        {"name": "devil", "start": 20000, "amount": 2, "count": 3, "delay": 3000},
        {"name": "knight", "start": 26000, "amount": 2, "count": 2, "delay": 3000, "random": False},
        {"name": "dragon", "start": 30000, "amount": 2, "count": 2, "delay": 4000},
        {"name": "creature", "start": 36000, "amount": 2, "minX": 80, "maxX": 240},
        {"name": "horde", "start": 48000, "amount": 6, "count": 10, "delay": 2500, "random": False},
        {"name": "shadowWing", "start": 52000, "amount": 4, "count": 6, "delay": 3000},
    ]
    return {"index": 1, "timeBeforeNextLevel": 3000, "enemies": e, "order": order}

def final_boss_resistances():
    row = TIERS[str(tier_of(101))]["dark_boss"]
    out = {e: {"value": round(r["value"] * (1 if e == "lightning" else FINAL_BOSS_HARD), 2),
               "resistSpecial": r["resistSpecial"]} for e, r in row.items()}
    for e, value in FINAL_BOSS_SPECIAL.items():
        out[e] = {"value": out[e]["value"] if value is None else value, "resistSpecial": True}
    return out

def final_level(last, curve_unit, timelines):
    """The Dark One with an escort at the last regular level's curve, every element at its top level."""
    n = 101
    caps = capacities(timelines, n, elements_at=TOP_SPELL)
    wall = min_wall(timelines, n, 0) * FINAL_BLOW
    plan = [("paladin", 2 * FINAL_LINES), ("devil", 2 * FINAL_LINES), ("dragon", 6), ("ice_monster", 2 * FINAL_LINES),
            ("ravager", FINAL_RAVAGERS)]
    um = income(n) / sum(V[k]["money"] * c * drop_factor(V[k]) for k, c in plan)
    enemies = {}
    for key, cnt in plan:
        hp = curve_unit * FINAL_ESCORT * V[key]["hp"]
        if is_flyer(key): hp = min(hp, flyer_cap(key, n, caps, cnt))
        enemies[key] = rush(make_enemy(key, V[key], n, hp, um, wall, cnt))
    enemies["rainbowKnight"] = make_rainbow("knight", n, rainbow_hp(caps), income(n) / 30, wall, 4)
    arrows = [arrows_per_second(c, "dark_boss") for c in caps.values()]
    before = sum(v["hp"] * v["enemyCount"] for v in last["enemies"].values())
    escort = sum(v["hp"] * v["enemyCount"] for v in enemies.values())
    # the Dark One takes what the cap leaves the escort; his resistances make him stand far longer than that
    boss = max(min(arrows) * FINAL_BOSS_FLOOR, FINAL_STEP * before - escort)
    enemies["darkBoss"] = {"image": "dark_boss", "enemyType": "dark_boss", "enemyName": "The Dark One",
                           "enemyCount": 1, "hp": int(round(boss, -3)), "damage": max(8, round(min_wall(timelines, n, 0) * FINAL_RAY_SHARE / RAY_FRAMES)), "damageType": 4,
                           "speed": FINAL_BOSS_SPEED, "scale": 1.3, "money": 5000, "delayBetweenAttacks": 3000,
                           "darkBoss": True, "repair": 0.5, "resistances": final_boss_resistances()}
    order = [
        {"name": "paladin", "start": 0, "amount": 2, "count": FINAL_LINES, "delay": FINAL_LINE_DELAY, "random": False},
        {"name": "devil", "start": 3000, "amount": 2, "count": FINAL_LINES, "delay": FINAL_LINE_DELAY},
        {"name": "dragon", "start": 12000, "amount": 2, "count": 3, "delay": 8000},
        {"name": "rainbowKnight", "start": 20000, "amount": 2, "count": 2, "delay": 15000, "width": 0.6},
        {"name": "ice_monster", "start": 10000, "amount": 2, "count": FINAL_LINES, "delay": FINAL_LINE_DELAY},
        {"name": "ravager", "start": 8000, "amount": 2, "count": FINAL_RAVAGERS // 2, "delay": 5000},
        {"name": "darkBoss", "start": FINAL_BOSS_START, "amount": 1, "minX": 150, "maxX": 170},
    ]
    return {"index": n, "timeBeforeNextLevel": 4000, "enemies": enemies, "order": order}


# ---------------- two-player tables ----------------
def neutral_res(overrides=None, immune=()):
    r = {e: {"value": 1, "resistSpecial": False} for e in ELEMENTS}
    for e, v in (overrides or {}).items(): r[e]["value"] = v
    for e in immune: r[e]["resistSpecial"] = True
    return r

MULTI = {
    "multiplayerLevels": [
        {"timeBeforeLevel": 5000, "enemy": dict(image="skeleton", enemyType="regular", hp=14, damage=5, damageType=1,
            speed=0.9, scale=[0.9, 1.0], money=1, delayBetweenAttacks=1500, resistances=neutral_res(),
            minX=30, maxX=290)},
        {"timeBeforeLevel": 20000, "enemy": dict(image="knight", enemyType="regular", hp=30, damage=8, damageType=1,
            speed=0.8, scale=[0.85, 0.95], money=1, delayBetweenAttacks=1700,
            resistances=neutral_res({"regular": 0.8}), minX=40, maxX=280)},
        {"timeBeforeLevel": 25000, "enemy": dict(image="runner", enemyType="regular", hp=14, damage=6, damageType=1,
            speed=1.0, scale=[0.9, 1.0], money=1, delayBetweenAttacks=1000, resistances=neutral_res(),
            minX=30, maxX=290)},
        {"timeBeforeLevel": 30000, "enemy": dict(image="devil", enemyType="regular", hp=28, damage=6, damageType=2,
            speed=0.9, scale=[0.9, 1.0], money=1, delayBetweenAttacks=2200,
            resistances=neutral_res({"fire": 0.75}), minX=40, maxX=280)},
        {"timeBeforeLevel": 30000, "enemy": dict(image="ice_monster", enemyType="regular", hp=45, damage=10,
            damageType=3, speed=0.85, scale=[0.95, 1.05], money=1, delayBetweenAttacks=2000,
            resistances=neutral_res({"fire": 1.3, "ice": 0.5}, immune=["ice"]), minX=50, maxX=270)},
    ],
    "multiplayerSpawns": [4000, 4000, 3500, 3500, 3500, 3000, 3000, 3000, 2800, 2600, 2500, 2400, 2300, 2200,
                          2100, 2000, 2000, 1900, 1800, 1700, 1600, 1500, 1500],
}


# ---------------- writing ----------------
def dumps_line(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))

def write_levels(path, levels):
    lines = ["{", '  "levels": [']
    for li, lvl in enumerate(levels):
        lines.append("    {")
        lines.append(f'      "index": {lvl["index"]},')
        lines.append(f'      "timeBeforeNextLevel": {lvl["timeBeforeNextLevel"]},')
        lines.append('      "enemies": {')
        items = list(lvl["enemies"].items())
        for i, (k, v) in enumerate(items):
            lines.append(f'        {json.dumps(k)}: {dumps_line(v)}' + ("," if i < len(items) - 1 else ""))
        lines.append("      },")
        lines.append('      "order": [')
        for i, w in enumerate(lvl["order"]):
            lines.append("        " + dumps_line(w) + ("," if i < len(lvl["order"]) - 1 else ""))
        lines.append("      ]")
        lines.append("    }" + ("," if li < len(levels) - 1 else ""))
    lines.append("  ]")
    lines.append("}")
    with open(path, "w") as f: f.write("\n".join(lines) + "\n")

def write_tiers(path):
    lines = ["{", '  "tiers": {']
    for ti, (t, table) in enumerate(TIERS.items()):
        lines.append(f'    "{t}": {{')
        for ki, (k, r) in enumerate(table.items()):
            lines.append(f'      {json.dumps(k)}: {dumps_line(r)}' + ("," if ki < len(table) - 1 else ""))
        lines.append("    }" + ("," if ti < 6 else ""))
    lines.append("  },")
    lines.append('  "multiplayerLevels": [')
    st = MULTI["multiplayerLevels"]
    for i, s in enumerate(st):
        lines.append("    " + dumps_line(s) + ("," if i < len(st) - 1 else ""))
    lines.append("  ],")
    lines.append('  "multiplayerSpawns": ' + dumps_line(MULTI["multiplayerSpawns"]))
    lines.append("}")
    with open(path, "w") as f: f.write("\n".join(lines) + "\n")

BANDS = [(1, 10), (11, 20), (21, 30), (31, 40), (41, 50), (51, 60), (61, 70), (71, 80), (81, 90), (91, 101)]

def write_all():
    levels, _, _ = build_all()
    os.makedirs(OUT, exist_ok=True)
    for a, b in BANDS:
        write_levels(os.path.join(OUT, f"levels_{a:03d}-{b:03d}.json"), [levels[n] for n in range(a, b + 1)])
    write_tiers(os.path.join(OUT, "tiers.json"))

def read_all():
    levels = {}
    for path in sorted(glob.glob(os.path.join(OUT, "levels_*.json"))):
        with open(path) as f:
            for lvl in json.load(f)["levels"]: levels[lvl["index"]] = lvl
    return levels

# ---------------- the report: what the files as they stand do on each path ----------------
def level_load(lvl, cap):
    """Share of the level's time the path needs to bring every enemy down (summons: three calls each; on a
    boss level one call, as hit points, as its hit points are sized)."""
    mix, runners = [], 0
    boss_level = lvl["index"] in BOSSES
    for v in lvl["enemies"].values():
        if v.get("rainbow"): continue
        cnt = v["enemyCount"]
        if v.get("enemyToSummon"):
            s = lvl["enemies"][v["enemyToSummon"]]
            called = v["enemyToSummonAmount"] * (BOSS_SUMMON_CALLS if boss_level else 3) * cnt
            if s["enemyType"] == "suicidal" and not boss_level: runners += called
            else: mix.append((s["image"], s["hp"] * called))
        if v["enemyType"] == "suicidal": runners += cnt
        elif v["enemyType"] != "dark_boss": mix.append((v["image"], v["hp"] * cnt))
    cap.choose(mix)
    return sum(w / cap.damage(k) for k, w in mix) + runners * RUNNER_SECONDS / cap.seconds

def lives_lost(lvl, cap):
    """Flyers a path lets through: a line of k flyers crossing in T loses what it cannot shoot in half of T."""
    lost = 0
    for w in lvl["order"]:
        v = lvl["enemies"][w["name"]]
        if v["enemyType"] != "flying": continue
        if v.get("rainbow"):
            per_second = 0.001 * (STRENGTH[cap.lo["strength"]][1] + AP_ARROW[cap.lo["ap"]]) * cap.shots / cap.seconds
            per_second = per_second if all(cap.lo[e] >= 1 for e in ELEMENT_NAMES) else 0
        else:
            per_second = arrows_per_second(cap, v["image"])
        cross = FIELD / (FLYER_PACE[v["image"]] * v["speed"] * 1000)
        kill = v["hp"] / per_second if per_second else float("inf")
        can = int(cross * FLYER_ATTENTION / kill) if kill > 0 else w["amount"]
        lost += max(0, w["amount"] - can) * w.get("count", 1)
    return lost

def plain_hp(lvl, n):
    """The level's hit points as plain arrows face them (over the kind's plain resistance); no rainbow."""
    t = tier_of(n)
    return sum(v["hp"] * v["enemyCount"] / res_of(v["image"], "regular", t)
               for v in lvl["enemies"].values() if not v.get("rainbow"))

SPIKE_LIMIT = 2.0   # a level's plain hit points at most this times the larger of its neighbours', at least
                    # the smaller's over this (neighbours: the nearest levels that introduce nothing)

def plain_load(lvl):
    """Hit points as plain arrows face them, summons included; runners and rainbow enemies left out."""
    n, total = lvl["index"], 0.0
    for v in lvl["enemies"].values():
        if v.get("rainbow") or v["enemyType"] == "suicidal": continue
        total += v["hp"] * v["enemyCount"] / res_of(v["image"], "regular", tier_of(n))
        s = lvl["enemies"].get(v.get("enemyToSummon", ""))
        if s and s["enemyType"] != "suicidal":
            total += s["hp"] * v["enemyToSummonAmount"] * 3 * v["enemyCount"] / res_of(s["image"], "regular", tier_of(n))
    return total

def introducing(levels):
    """The indices whose waves bring an enemy (its kind and name) not met since index 2; the boss levels
    (every tenth from 11) and rainbow enemies left out."""
    seen, out = set(), set()
    for n in range(2, 102):
        lvl = levels[n]
        here = {(v["image"], v.get("enemyName", "")) for v in (lvl["enemies"][w["name"]] for w in lvl["order"])
                if not v.get("rainbow")}
        if n > 2 and n % 10 != 1 and here - seen: out.add(n)
        seen |= here
    return out

def spike_faults(levels):
    intro = introducing(levels)
    plain = [n for n in range(2, 101) if n not in intro]
    faults = []
    for p, n, q in zip(plain, plain[1:], plain[2:]):
        a, b, c = plain_load(levels[p]), plain_load(levels[n]), plain_load(levels[q])
        if b > SPIKE_LIMIT * max(a, c) or b * SPIKE_LIMIT < min(a, c):
            faults.append(f"index {n}: plain hit points {int(b)} against {int(a)} at {p} and {int(c)} at {q}")
    for n in sorted(intro):
        nxt = next((m for m in plain if m > n), None)
        if nxt and plain_load(levels[n]) > plain_load(levels[nxt]):
            faults.append(f"index {n} brings something new with more plain hit points than {nxt}")
    return faults

def spell_worth(lvl, cap):
    """One cast of the path's best owned spell on each regular enemy of the level, as a share of its hit
    points (at most 1: it dies), averaged over the enemies."""
    shares, tier = [], tier_of(lvl["index"])
    for key, v in lvl["enemies"].items():
        if v["enemyCount"] == 0 or v.get("rainbow") or is_boss_key(key) or v["enemyType"] in ("dark_boss", "suicidal"):
            continue
        best = max(cast_damage(cap.lo, e) * res_of(v["image"], e, tier) for e in ELEMENT_NAMES)
        shares += [min(1.0, best / v["hp"])] * v["enemyCount"]
    return sum(shares) / len(shares) if shares else 0.0

def report(levels):
    faults = []
    gold = lambda n: level_gold(levels[n])
    timelines = run_paths(gold)
    print("| index | shown | enemies | HP total | gold paid (kills + drops) | owned after the band (balanced path) |")
    print("|---|---|---|---|---|---|")
    for a, b in BANDS:
        a2 = max(a, 2)
        count = sum(v["enemyCount"] for n in range(a, b + 1) for v in levels[n]["enemies"].values())
        hp = sum(v["enemyCount"] * v["hp"] for n in range(a2, b + 1) for v in levels[n]["enemies"].values())
        paid = sum(gold(n) for n in range(a2, b + 1))
        lo = timelines["balanced"][0][min(b + 1, 101)][0]
        owned = ", ".join(f"{LABEL.get(k, k)} {lo[k]}" for k in LABEL)
        shown = f"prologue, 1-{b - 1}" if a == 1 else f"{a - 1}-{b - 1}"
        print(f"| {a}-{b} | {shown} | {count} | {int(hp):,} | {int(paid):,} | {owned} |")
    print()
    print("| path | every element at 1 | at 4 | an element at 8 | owned at index 101 |")
    print("|---|---|---|---|---|")
    for name, (tl, bought) in timelines.items():
        top = next((n for n, what, lvl in bought if what in ELEMENT_NAMES and lvl == TOP_SPELL), None)
        lo = tl[101][0]
        owned = ", ".join(f"{LABEL.get(k, k)} {lo[k]}" for k in LABEL)
        at = lambda x: "never" if x is None else x
        print(f"| {name} | {at(all_elements_from(tl, 1))} | {at(all_elements_from(tl, RAINBOW_ELEMENT_LEVEL))} | {at(top)} | {owned} |")
    rainbow = min((n for n in range(2, 102) if any(v.get("rainbow") for v in levels[n]["enemies"].values())
                   and n > 1), default=None)
    ready = first_rainbow(timelines)
    if rainbow is not None and (ready is None or rainbow < ready - RAINBOW_LEAD):
        faults.append(f"rainbow enemies from {rainbow}, before every path holds every element at {RAINBOW_ELEMENT_LEVEL}")
    print()
    print("| index | " + " | ".join(f"{p}: load, lives, spell" for p in PATHS) + " | plain HP over the level before |")
    print("|---|" + "---|" * len(PATHS) + "---|")
    worst = {p: (0, 0) for p in PATHS}
    for n in range(2, 102):
        caps = capacities(timelines, n, elements_at=TOP_SPELL if n == 101 else None)
        cells = []
        for p, cap in caps.items():
            load, lost = level_load(levels[n], cap), lives_lost(levels[n], cap)
            worst[p] = (max(worst[p][0], load), max(worst[p][1], lost))
            if load > 1: faults.append(f"index {n}: the {p} path needs {load:.2f} of the level's time")
            if lost > MAX_LIVES_LOST: faults.append(f"index {n}: the {p} path loses {lost} lives")
            worth = spell_worth(levels[n], cap)
            if p == "magic first" and n >= 50 and worth < SPELL_WORTH:
                faults.append(f"index {n}: a cast takes {worth:.2f} of an enemy on the magic-first path")
            cells.append(f"{load:.2f}, {lost}, {worth:.2f}")
        ratio = plain_hp(levels[n], n) / plain_hp(levels[n - 1], n - 1) if n > 2 else 1
        if n in (2, 3, 6, 11, 13, 21, 24, 28, 31, 34, 38, 40, 41, 44, 47, 51, 57, 61, 64, 68, 71, 74, 78, 81, 84,
                 88, 91, 100, 101):
            print(f"| {n} | " + " | ".join(cells) + f" | {ratio:.2f} |")
    print()
    for p, (load, lost) in worst.items():
        print(f"- {p}: the hardest level takes {load:.2f} of its time; at most {lost} lives lost on one level")
    last = max((all_elements_from(t[0], RAINBOW_ELEMENT_LEVEL) or 999) for t in timelines.values())
    print(f"- rainbow enemies from index {rainbow}; every path holds every element at {RAINBOW_ELEMENT_LEVEL} "
          f"from index {last}")
    faults += spike_faults(levels)
    for f in faults: print("FAULT:", f)
    return faults

LABEL = {"strength": "strength", "speed": "speed", "addarcher": "archers", "defence": "defence",
         "autofire": "autofire", "mana": "mana", "ap": "arcane power", "fire": "fire", "ice": "ice",
         "lightning": "lightning", "poison": "poison"}

def main():
    faults = check_tables()
    for f in faults: print("FAULT: the shop mirror differs from the game:", f)
    if faults: sys.exit(1)
    if "--write" in sys.argv:
        write_all()
        write_paths()
    faults = paths_faults()
    for f in faults: print("FAULT:", f)
    if report(read_all()) or faults: sys.exit(1)

if __name__ == "__main__":
    main()
