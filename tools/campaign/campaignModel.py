#!/usr/bin/env python3
"""The campaign's design model.

    tools/campaign/campaignModel.py            prints the band tables of docs/campaign.md from data/campaign
    tools/campaign/campaignModel.py --write    rewrites data/campaign from the design rules below

The report reads the files as they stand, so it also checks hand edits. --write overwrites them.
"""
import glob, json, math, os, sys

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

# ---------------- shop prices and the player's path ----------------
STRENGTH = [10, 20, 30, 40, 50, 65, 85, 100, 150, 250]
SPEED = [2, 1, 0.8, 0.4, 0.2, 0.1]
DEFENCE_HP = [0, 50, 500, 2500, 10000, 25000]
# (what, level bought, price); element prices follow the ice rows
PATH = [
    ("strength", 2, 30), ("speed", 2, 30), ("addarcher", 2, 100), ("defence", 2, 150),
    ("strength", 3, 100), ("ice", 1, 20), ("ice", 2, 80), ("speed", 3, 400), ("strength", 4, 500),
    ("addarcher", 3, 510), ("defence", 3, 1000), ("ice", 3, 500), ("strength", 5, 1200),
    ("autofire", 2, 1500), ("fire", 1, 20), ("fire", 2, 80), ("ice", 4, 2100), ("strength", 6, 2200),
    ("defence", 4, 3000), ("speed", 4, 3000), ("ice", 5, 3500), ("autofire", 3, 3000),
    ("strength", 7, 3800), ("fire", 3, 500), ("addarcher", 4, 5000), ("autofire", 4, 5000),
    ("strength", 8, 6800), ("defence", 5, 7000), ("ice", 6, 7000), ("fire", 4, 2100), ("fire", 5, 3500),
    ("addarcher", 5, 10000), ("ice", 7, 22000), ("defence", 6, 25000), ("speed", 5, 30000),
    ("strength", 9, 35000), ("ice", 8, 68000), ("fire", 6, 7000), ("fire", 7, 22000),
    ("lightning", 1, 20), ("lightning", 2, 80), ("lightning", 3, 500), ("lightning", 4, 2100),
    ("lightning", 5, 3500), ("strength", 10, 100000), ("speed", 6, 90000),
]
LABEL = {"strength": "strength", "speed": "speed", "addarcher": "archers", "defence": "defence",
         "autofire": "autofire", "ice": "ice", "fire": "fire"}

def fresh_loadout():
    return {"strength": 1, "speed": 1, "addarcher": 1, "defence": 1, "autofire": 1, "ice": 0, "fire": 0,
            "lightning": 0}

def dps(lo, n=None):
    archers = lo["addarcher"]
    reload = SPEED[lo["speed"] - 1] + 0.15
    shots = archers / reload
    if lo["autofire"] < 2: shots = min(shots, 3.0)
    elements = lo["ice"] + lo["fire"] + lo["lightning"]
    if n == 101: elements = 32
    magic = 1 + 0.05 * elements
    return shots * STRENGTH[lo["strength"] - 1] * 0.8 * magic

# ---------------- income plan ----------------
INCOME = [(2, 40), (5, 90), (10, 230), (15, 420), (20, 650), (30, 1300), (40, 1900), (50, 2700),
          (60, 3700), (70, 4900), (80, 6300), (90, 8200), (101, 11000)]

def income(n):
    for (a, va), (b, vb) in zip(INCOME, INCOME[1:]):
        if a <= n <= b:
            f = (n - a) / (b - a)
            return va * (vb / va) ** f
    return INCOME[-1][1]

def simulate(gold_of_level):
    """Buys along PATH whenever affordable; 10 % of unspent gold at each level start."""
    lo, gold, step, timeline = fresh_loadout(), 0.0, 0, {}
    for n in range(2, 102):
        # bonus of the level before, then shopping, then the level
        gold += int(gold / 10)
        while step < len(PATH) and gold >= PATH[step][2]:
            what, level, price = PATH[step]
            gold -= price
            lo[what] = level
            step += 1
        timeline[n] = (dict(lo), step, gold)
        gold += gold_of_level(n)
    return timeline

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
    "runner":      dict(image="runner", enemyType="suicidal", hp=0.8, dmg=4.0, damageType=2, speed=1.0,
                        scale=[0.9, 1.0], money=0.8, delay=1000, splashArea=70),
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
    # summoned only: no pay
    "minion":      dict(image="skeleton", enemyType="regular", hp=0.5, dmg=0.6, damageType=1, speed=1.2,
                        scale=[0.7, 0.8], money=1, delay=1400, summoned=True),
    "spawnRunner": dict(image="runner", enemyType="suicidal", hp=0.4, dmg=3.0, damageType=2, speed=1.2,
                        scale=[0.7, 0.8], money=1, delay=1000, splashArea=60, summoned=True),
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
    71: ("wyrm", dict(image="dragon", enemyType="flying", hp=22, dmg=1, damageType=2, speed=0.45,
                      scale=1.6, money=18, delay=1000, repair=0.2, enemyName="Wyrm"),
         ["dragon", "imp", "paladin"]),
    81: ("hellLord", dict(image="devil", enemyType="regular", hp=28, dmg=6, damageType=2, speed=0.55,
                          scale=2.1, money=20, delay=1800, repair=0.2, enemyName="Hell Lord"),
         ["devil", "necromancer", "dragon", "ice_monster"]),
    91: ("boneKing", dict(image="skeleton", enemyType="summoner", hp=30, dmg=2, damageType=1, speed=0.5,
                          scale=2.2, money=22, delay=2200, repair=0.2, summon=("minion", 5), enemyName="Bone King"),
         ["paladin", "dragon", "broodmother", "ice_monster"]),
}

# kinds by the level of their first appearance (the first level brings the kind alone)
INTRO = {2: "skeleton", 6: "knight", 10: "worm", 13: "runner", 16: "devil", 24: "ice_monster",
         28: "dragon", 34: "creature", 38: "imp", 44: "paladin", 47: "necromancer", 54: "swarm",
         64: "broodmother"}

def pool(n):
    return [v for first, v in sorted(INTRO.items()) if first <= n and v != "swarm" or (v == "swarm" and first <= n)]

def base_scale(n):
    """Level figures of index n for a weight-1 enemy."""
    return dict(speed=min(1.15, 0.6 + 0.012 * (n - 2)) if n >= 2 else 1.0)

def pressure(n):
    if n in BOSSES: return 0.6
    return min(0.58, 0.22 + 0.012 * (n - 2))

def enemy_count(n):
    return int(round(5 + 45 * (1 - math.exp(-(n - 2) / 35.0))))

def spawn_time(n):
    return 35000 + 550 * (n - 2)

def wall_hp(lo):
    return DEFENCE_HP[lo["defence"] - 1]

# ---------------- level building ----------------
def make_enemy(key, v, n, unit_hp, unit_money, wall, count, rainbow=False):
    sp = base_scale(n)["speed"]
    d = {"image": v["image"], "enemyType": v["enemyType"]}
    if v.get("enemyName"): d["enemyName"] = v["enemyName"]
    d["enemyCount"] = count
    hp = unit_hp * v["hp"]
    d["hp"] = int(max(6, round(hp, -1) if hp > 100 else round(hp)))
    blow = max(2, wall * 0.01) * v["dmg"]
    d["damage"] = int(max(1, round(blow)))
    d["damageType"] = v["damageType"]
    d["speed"] = round(v["speed"] * sp, 2)
    d["scale"] = v["scale"]
    d["money"] = 1 if v.get("summoned") else int(max(1, round(unit_money * v["money"])))
    d["delayBetweenAttacks"] = v["delay"]
    for f in ("splashArea", "repair"):
        if f in v: d[f] = v[f]
    if "summon" in v:
        d["enemyToSummon"], d["enemyToSummonAmount"] = v["summon"]
    if rainbow:
        d["rainbow"] = True
        d["hp"] = 3 if n < 101 else 6
        d["speed"] = 0.6
        d["enemyName"] = "Rainbow " + v["image"].replace("_", " ").title()
    return d

def waves_for(plan, n, total_time):
    """plan: list of (key, count). Spreads each key's enemies over lines across the spawn time."""
    order = []
    groups = len(plan)
    for gi, (key, count) in enumerate(plan):
        if count <= 0: continue
        amount = 1 if count < 6 or n < 8 else (2 if count < 16 else 3)
        lines = max(1, count // amount)
        rest = count - lines * amount
        start = int(round(total_time * gi / (groups + 1) * 0.6 / 500.0)) * 500
        span = total_time - start - 4000
        delay = max(1500, int(span / max(1, lines) / 100) * 100)
        w = {"name": key, "start": start, "amount": amount}
        if lines > 1:
            w["count"] = lines
            w["delay"] = delay
        if n >= 12 and key in ("knight", "paladin", "ice_monster") and amount > 1:
            w["random"] = False
        order.append(w)
        if rest:
            order.append({"name": key, "start": start + delay * lines // 2 + 250, "amount": rest})
    order.sort(key=lambda w: (w["start"], w["name"]))
    return order

def plan_level(n):
    """Which variants and how many: the kind of the level's first appearance comes alone."""
    c = enemy_count(n)
    if n in INTRO and INTRO[n] not in ("swarm",):
        key = INTRO[n]
        if key in ("creature", "broodmother", "necromancer"):
            return [(key, max(3, c // 8))]
        if key in ("dragon", "imp"):
            return [(key, max(4, c // 3))]
        return [(key, max(4, c // 2))]
    if n in BOSSES:
        boss, v, escort = BOSSES[n]
        per = max(2, (c - 4) // len(escort))
        return [(k, per) for k in escort] + [(boss, 1 if n < 91 else 2)]
    keys = pool(n)
    # a rotating selection of three to five kinds, always with skeletons or devils for the bounties
    k = min(len(keys), 2 + (n % 3) + (1 if n > 40 else 0))
    chosen = []
    for i in range(k):
        chosen.append(keys[(n * 3 + i * 5) % len(keys)])
    chosen = list(dict.fromkeys(chosen))
    if n >= 16 and "devil" not in chosen and n % 2 == 0: chosen.append("devil")
    if "skeleton" not in chosen and n % 2 == 1: chosen.append("skeleton")
    weights = {"creature": 0.12, "broodmother": 0.1, "necromancer": 0.12, "dragon": 0.5, "imp": 0.6}
    total_w = sum(weights.get(x, 1.0) for x in chosen)
    plan = [(x, max(1, int(round(c * weights.get(x, 1.0) / total_w)))) for x in chosen]
    return plan

def summoned_keys(plan):
    out = []
    for key, _ in plan:
        v = V.get(key) or (BOSSES.get(key) and None)
        src = v if v else next((b[1] for b in BOSSES.values() if b[0] == key), None)
        if src and "summon" in src and src["summon"][0] not in out: out.append(src["summon"][0])
    return out

def build_level(n, timeline, unit_money):
    lo = timeline[n][0]
    wall = wall_hp(lo)
    plan = plan_level(n)
    total_time = spawn_time(n)
    window = total_time / 1000 + 14
    # summons: about three calls per summoner
    hp_weight = 0
    for key, cnt in plan:
        v = V.get(key) or next(b[1] for b in BOSSES.values() if b[0] == key)
        hp_weight += v["hp"] * cnt
        if "summon" in v:
            s, amount = v["summon"]
            hp_weight += V[s]["hp"] * amount * 3 * cnt
    unit_hp = pressure(n) * dps(lo, n) * window / hp_weight
    money_weight = 0
    for key, cnt in plan:
        v = V.get(key) or next(b[1] for b in BOSSES.values() if b[0] == key)
        drop = 1.0 if v["enemyType"] == "summoner" else 0.1
        money_weight += v["money"] * cnt * (1 + drop)
    um = unit_money(n) / money_weight
    enemies = {}
    for key, cnt in plan:
        v = V.get(key) or next(b[1] for b in BOSSES.values() if b[0] == key)
        enemies[key] = make_enemy(key, v, n, unit_hp, um, wall, cnt)
    for s in summoned_keys(plan):
        enemies[s] = make_enemy(s, V[s], n, unit_hp, um, wall, 0)
    order = waves_for([(k, c) for k, c in plan if k not in [b[0] for b in BOSSES.values()]], n, total_time)
    for key, cnt in plan:
        if key in [b[0] for b in BOSSES.values()]:
            order.append({"name": key, "start": int(total_time * 0.55 / 500) * 500, "amount": cnt,
                          **({"count": 1} if cnt == 1 else {}), "minX": 100, "maxX": 220})
    # rainbow enemies once a Power Spell is within reach
    if n >= 84 and n not in BOSSES:
        base = RAINBOW_BASES[n % len(RAINBOW_BASES)]
        rk = "rainbow" + base.title().replace("_", "")
        rc = 1 if n < 92 else 2
        enemies[rk] = make_enemy(rk, V[base], n, unit_hp, um, wall, rc, rainbow=True)
        order.append({"name": rk, "start": int(total_time * 0.4 / 500) * 500, "amount": rc, "width": 0.5})
    order.sort(key=lambda w: (w["start"], w["name"]))
    return {"index": n, "timeBeforeNextLevel": 3000 if n < 50 else 4000, "enemies": enemies, "order": order}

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

def final_level(timeline, unit_money):
    lvl = build_level(100, timeline, unit_money)  # figures of the last regular level
    lo = timeline[101][0]
    d = dps(lo, 101)
    escort = {k: v for k, v in lvl["enemies"].items() if not v.get("rainbow")}
    enemies = {}
    for key in ("paladin", "dragon", "ice_monster", "devil"):
        v = V[key]
        cnt = 10 if key != "dragon" else 6
        enemies[key] = make_enemy(key, v, 101, d * 0.55 * 130 / 80, unit_money(101) / 90, wall_hp(lo), cnt)
    enemies["rainbowKnight"] = make_enemy("rainbowKnight", V["knight"], 101, 0, 0, wall_hp(lo), 4, rainbow=True)
    enemies["darkBoss"] = {"image": "dark_boss", "enemyType": "dark_boss", "enemyName": "The Dark One",
                           "enemyCount": 1, "hp": int(round(d * 40, -3)), "damage": 8, "damageType": 4,
                           "speed": 0.5, "scale": 1.3, "money": 5000, "delayBetweenAttacks": 3000,
                           "darkBoss": True, "repair": 0.5}
    order = [
        {"name": "paladin", "start": 0, "amount": 2, "count": 5, "delay": 6000, "random": False},
        {"name": "devil", "start": 5000, "amount": 2, "count": 5, "delay": 6000},
        {"name": "dragon", "start": 12000, "amount": 2, "count": 3, "delay": 8000},
        {"name": "rainbowKnight", "start": 20000, "amount": 2, "count": 2, "delay": 15000, "width": 0.6},
        {"name": "ice_monster", "start": 25000, "amount": 2, "count": 5, "delay": 6000},
        {"name": "darkBoss", "start": 40000, "amount": 1, "minX": 150, "maxX": 170},
    ]
    return {"index": 101, "timeBeforeNextLevel": 4000, "enemies": enemies, "order": order}

# ---------------- two-player tables ----------------
def neutral_res(overrides=None):
    r = {e: {"value": 1, "resistSpecial": False} for e in ELEMENTS}
    for e, v in (overrides or {}).items(): r[e]["value"] = v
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
            resistances=neutral_res({"fire": 1.3}), minX=50, maxX=270)},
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

def level_gold(lvl):
    g = 0
    for v in lvl["enemies"].values():
        drop = 1.0 if v["enemyType"] == "summoner" else 0.1
        g += v["money"] * v["enemyCount"] * (1 + drop)
    return g

def write_all():
    timeline = simulate(lambda n: income(n) * (2 if n in BOSSES else 1))
    levels = {1: prologue()}
    for n in range(2, 101):
        levels[n] = build_level(n, timeline, lambda m: income(m) * (2 if m in BOSSES else 1))
    # re-simulate on what the levels really pay, then rebuild on that timeline
    for _ in range(2):
        timeline = simulate(lambda n: level_gold(levels[n]) if n in levels else income(n))
        for n in range(2, 101):
            levels[n] = build_level(n, timeline, lambda m: income(m) * (2 if m in BOSSES else 1))
    levels[101] = final_level(timeline, lambda m: income(m))
    timeline = simulate(lambda n: level_gold(levels[n]))
    os.makedirs(OUT, exist_ok=True)
    bands = [(1, 10), (11, 20), (21, 30), (31, 40), (41, 50), (51, 60), (61, 70), (71, 80), (81, 90), (91, 101)]
    for a, b in bands:
        write_levels(os.path.join(OUT, f"levels_{a:03d}-{b:03d}.json"), [levels[n] for n in range(a, b + 1)])
    write_tiers(os.path.join(OUT, "tiers.json"))

BANDS = [(1, 10), (11, 20), (21, 30), (31, 40), (41, 50), (51, 60), (61, 70), (71, 80), (81, 90), (91, 101)]

def read_all():
    levels = {}
    for path in sorted(glob.glob(os.path.join(OUT, "levels_*.json"))):
        with open(path) as f:
            for lvl in json.load(f)["levels"]: levels[lvl["index"]] = lvl
    return levels

def main():
    if "--write" in sys.argv: write_all()
    levels = read_all()
    timeline = simulate(lambda n: level_gold(levels[n]))
    report(levels, timeline, BANDS)

def report(levels, timeline, bands):
    print("| index | shown | enemies | HP total | gold paid (kills + drops) | owned after the band |")
    print("|---|---|---|---|---|---|")
    for a, b in bands:
        a2 = max(a, 2)
        count = sum(v["enemyCount"] for n in range(a, b + 1) for v in levels[n]["enemies"].values())
        hp = sum(v["enemyCount"] * v["hp"] for n in range(a2, b + 1) for v in levels[n]["enemies"].values())
        gold = sum(level_gold(levels[n]) for n in range(a2, b + 1))
        lo, step, bank = timeline[min(b + 1, 101)] if b < 101 else timeline[101]
        owned = (f"strength {lo['strength']}, speed {lo['speed']}, archers {lo['addarcher']}, "
                 f"defence {lo['defence']}, autofire {lo['autofire']}, ice {lo['ice']}, fire {lo['fire']}, "
                 f"lightning {lo['lightning']}")
        shown = f"prologue, 1-{b - 1}" if a == 1 else f"{a - 1}-{b - 1}"
        print(f"| {a}-{b} | {shown} | {count} | {int(hp):,} | {int(gold):,} | {owned} |")
    print()
    print("| index | arrow damage per second (model) | gold of the level | gold held at its start |")
    print("|---|---|---|---|")
    for n in (2, 3, 6, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101):
        lo = timeline[n][0]
        print(f"| {n} | {round(dps(lo, n)):,} | {int(level_gold(levels[n])):,} | {int(timeline[n][2]):,} |")

main()
