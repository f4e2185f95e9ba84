#!/usr/bin/env python3
"""Generate Brimhold's nine numeric content tables.

Writes, deterministically, from the parameters at the top of this file:

    data/tables/Turret.csv          data/tables/Battlecar.csv
    data/tables/Turret_Collect.csv  data/tables/Stage.csv
    data/tables/Zombie.csv          data/tables/Stage_DEF.csv
    data/tables/Zombie_B.csv        data/tables/Stage_BR.csv
    data/tables/Quest_Lv.csv
    tools/tables/content_ids.md     (text ids and art/template indexes the rows use)

Usage:
    make_content_tables.py            regenerate every file
    make_content_tables.py --check    verify the files on disk, print every failure
    make_content_tables.py --summary  print sample values of every curve

Python 3 standard library only. See tools/tables/README.md.
"""

import argparse
import math
import os
import re
import sys

# =============================================================================
# Tunable parameters. Edit these, run the script, run it again with --check.
# =============================================================================

# --- Turrets -----------------------------------------------------------------

# How many turrets of each star. Indexes are assigned star by star, so turret 1
# is the first one-star turret (the control turret of a new record).
STAR_COUNTS = {1: 12, 2: 12, 3: 10, 4: 9, 5: 7}

# Turret types 1..5 (display names are language texts 111..115).
# seconds: time between volleys at star 1; dps: damage-per-second factor;
# range: detection range at star 1; cri: critical chance % and extra damage %.
TURRET_TYPES = {
    1: dict(noun="Machine Gun", seconds=0.50, dps=1.00, range=1.30, cri=5.0, cri_dam=20),
    2: dict(noun="Cannon", seconds=1.00, dps=1.05, range=1.45, cri=3.0, cri_dam=30),
    3: dict(noun="Railgun", seconds=1.60, dps=1.12, range=2.00, cri=12.0, cri_dam=60),
    4: dict(noun="Tesla Coil", seconds=0.70, dps=0.85, range=1.20, cri=4.0, cri_dam=20),
    5: dict(noun="Rocket Pod", seconds=1.20, dps=1.00, range=1.70, cri=6.0, cri_dam=40),
}

# Base damage per second of a turret of each star at level 0, plus 0.
DPS_BY_STAR = {1: 20, 2: 45, 3: 100, 4: 220, 5: 480}
# Later turrets of the same star are a little better: +2 % per rank in the star.
DPS_RANK_STEP = 0.02
# Higher stars fire faster: seconds x (1 - step x (star - 1)).
FIRE_SPEEDUP_PER_STAR = 0.05
RANGE_PER_STAR = 0.05
CRI_PER_PER_STAR = 0.5
CRI_DAM_PER_STAR = 10

# TP cost by star, plus one for every TP_RANK_STEP ranks inside the star.
TP_BY_STAR = {1: 2, 2: 3, 3: 5, 4: 8, 5: 12}
TP_RANK_STEP = 4

# Gold price of crafting from pieces, by star, +5 % per rank (2 significant digits).
CRAFT_PRICE_BY_STAR = {1: 300, 2: 2500, 3: 20000, 4: 150000, 5: 1200000}
CRAFT_PRICE_RANK_STEP = 0.05

# Name prefix per star (internal names and the suggested display names).
STAR_WORDS = {1: "Scrap", 2: "Iron", 3: "Steel", 4: "Titan", 5: "Mythic"}

# Special effects per type. Each entry: (lowest star that has it, kinds handed out
# in turn to the turrets of that type that have one, lowest index first). Kinds 1..14.
SPECIALS_BY_TYPE = {
    1: (3, [14]),                          # Target: later hits deal more
    2: (2, [1, 6]),                        # halts (stun, bind)
    3: (2, [7]),                           # Bloody
    4: (1, [4, 5, 2, 10, 8, 9, 12, 13]),   # the elemental turret: every kind of control
    5: (2, [3, 11]),                       # Fire, Blind
}
# Chance in percent: base + per star; the Tesla type has its own.
SP_CHANCE_BASE, SP_CHANCE_PER_STAR = 5, 3
SP_CHANCE_TESLA_BASE, SP_CHANCE_TESLA_PER_STAR = 18, 4
SP_HALT_CHANCE_FACTOR = 0.6        # kinds that halt (1, 2, 6, 13) land less often
# Duration in seconds by effect group: (at star 1, per further star).
SP_TIME = {
    "halt": (1.0, 0.2),        # 1, 2, 6, 13
    "slow": (2.0, 0.3),        # 5, 10, 12
    "dot": (3.0, 0.5),         # 3, 7, 8, 9
    "amp": (2.0, 0.25),        # 4, 11, 14
}

# --- Turret collections (S_SCO_*) ------------------------------------------
# (internal name, member rule, bonus kind 1..8, bonus value). Member rules:
#   ("st", stars, types)  every turret of those stars and types (at most 6)
#   ("first",)            the first turret of each star
#   ("last",)             the last turret of each star
# Bonus kinds: 1 damage %, 2 fire rate %, 3 critical chance, 4 critical damage %,
# 5 special chance %, 6 gold %, 7 item drop %, 8 TP.
COLLECTIONS = [
    ("Scrap Gunners", ("st", (1,), (1,)), 2, 3),
    ("Scrap Artillery", ("st", (1,), (2,)), 1, 5),
    ("Scrap Marksmen", ("st", (1,), (3,)), 4, 10),
    ("Scrap Sparks", ("st", (1,), (4,)), 5, 3),
    ("Scrap Rocketeers", ("st", (1,), (5,)), 3, 1),
    ("Iron Gunners", ("st", (2,), (1,)), 2, 4),
    ("Iron Artillery", ("st", (2,), (2,)), 1, 8),
    ("Iron Marksmen", ("st", (2,), (3,)), 4, 15),
    ("Iron Storm", ("st", (2,), (4,)), 5, 5),
    ("Iron Barrage", ("st", (2,), (5,)), 3, 2),
    ("Steel Vanguard", ("st", (3,), (1, 2)), 6, 10),
    ("Steel Hunters", ("st", (3,), (3, 5)), 7, 10),
    ("Steel Conductors", ("st", (3,), (4,)), 8, 5),
    ("Titan Bulwark", ("st", (4,), (1, 2)), 1, 15),
    ("Titan Longshot", ("st", (4,), (3, 5)), 4, 25),
    ("Titan Tempest", ("st", (4,), (4,)), 5, 8),
    ("Mythic Arsenal", ("st", (5,), (1, 2, 3)), 1, 25),
    ("Mythic Wrath", ("st", (5,), (4, 5)), 2, 8),
    ("Fortune Seekers", ("first",), 6, 15),
    ("Grand Armory", ("last",), 8, 10),
]
COLLECTION_NAME_ID_BASE = 300      # collection c has data-text id 300 + c

# --- Enemies ---------------------------------------------------------------

# Normal zombies in order of appearance. hp: base hit points; speed: walking
# speed; reg: resistance %; dmg/at: damage and seconds per attack on the line
# (mode battles); rng: attack range (>= RANGED_FROM shoots: template Melee off).
ZOMBIES = [
    dict(name="Walker", hp=20, speed=0.35, scale=1.00, reg=0, dmg=20, at=1.5, rng=0.15),
    dict(name="Runner", hp=14, speed=0.60, scale=0.90, reg=0, dmg=16, at=1.0, rng=0.15),
    dict(name="Crawler", hp=12, speed=0.45, scale=0.80, reg=0, dmg=14, at=1.0, rng=0.12),
    dict(name="Spitter", hp=22, speed=0.32, scale=1.00, reg=10, dmg=26, at=2.0, rng=1.10),
    dict(name="Brute", hp=50, speed=0.25, scale=1.25, reg=10, dmg=45, at=2.0, rng=0.20),
    dict(name="Swarmling", hp=8, speed=0.75, scale=0.70, reg=0, dmg=12, at=0.8, rng=0.10),
    dict(name="Armoured", hp=65, speed=0.28, scale=1.15, reg=35, dmg=55, at=1.8, rng=0.18),
    dict(name="Screamer", hp=26, speed=0.50, scale=1.00, reg=20, dmg=38, at=1.5, rng=1.00),
    dict(name="Bloater", hp=80, speed=0.20, scale=1.35, reg=20, dmg=80, at=2.5, rng=0.22),
    dict(name="Frostbite", hp=42, speed=0.40, scale=1.10, reg=30, dmg=70, at=1.5, rng=0.15),
    dict(name="Toxic Spewer", hp=36, speed=0.42, scale=1.05, reg=30, dmg=85, at=1.6, rng=1.10),
    dict(name="Hulk", hp=140, speed=0.18, scale=1.60, reg=50, dmg=150, at=3.0, rng=0.25),
]
RANGED_FROM = 0.8
# Zombie k first appears at lobby row 1 + k(k-1)/2 (1, 2, 4, 7, 11, ...).
# One lobby wave holds about WAVE_HP_BUDGET base hit points: E_OUT_NUMB = budget / hp.
WAVE_HP_BUDGET = 120
OUT_NUMB_MAX = 12
# Coins per kill: one per GOLD_HP_UNIT base hit points, at least 1.
GOLD_HP_UNIT = 12
ZOMBIE_NAME_ID_BASE = 500          # not read by the game; listed for the text author

# Bosses 1..10; lobby stage row r uses boss 1 + (r - 1) // 10.
# Boss hit points are BOSS_HP_PER_SECOND x its time limit, so every boss asks
# for the same damage per second at a given level; the time grows for drama.
BOSS_NAMES = ["Butcher", "Gravedigger", "Plague Mother", "Iron Maw", "Frost Tyrant",
              "Carrion King", "Siege Hulk", "Bone Colossus", "Rot Titan", "Dread Warlord"]
BOSS_TIME_FIRST, BOSS_TIME_STEP = 30.0, 2.0
BOSS_HP_PER_SECOND = 10
BOSS_SPEED_FIRST, BOSS_SPEED_STEP = 0.30, -0.01
BOSS_REGIST_FIRST, BOSS_REGIST_STEP = 10, 5
BOSS_DAMAGE_FIRST, BOSS_DAMAGE_GROWTH = 120, 1.20
BOSS_ATSPEED_FIRST, BOSS_ATSPEED_STEP = 2.5, -0.05
BOSS_NAME_ID_BASE = 600            # not read by the game; listed for the text author

# --- Lobby stages ------------------------------------------------------------

# Normal-enemy level of row r: 1 + (L100 - 1) x ((r - 1) / 99) ^ LOBBY_LV_POWER.
# L100 is solved so that stage 101 (row 1 + 800 levels) is one ordinary step above
# stage 100: the level keeps rising across the repeat.
LOBBY_LV_POWER = 1.8
LEVEL_BONUS_PER_CYCLE = 800        # fixed by the game (stage above 100)
# Boss level = round(level x BOSS_LV_FACTOR) + BOSS_LV_PLUS, x MILESTONE on rows 10, 20, ...
BOSS_LV_FACTOR, BOSS_LV_PLUS, BOSS_LV_MILESTONE = 1.1, 1, 1.2
# Waves 1..8 rotate among the newest WAVE_ROTATION zombies of the row.
WAVE_ROTATION = 4
LOBBY_ART_THEMES = 5               # ground/wall/grass art 1..5, a new theme every 10 rows

# --- Defense stages (20) -----------------------------------------------------

# Level of defense stage n: FIRST + (LAST - FIRST) x ((n - 1) / 19) ^ POWER. Its own
# smooth curve (the lobby's levels restart their slow part after every 100 stages).
DEF_LV_FIRST, DEF_LV_LAST, DEF_LV_POWER = 8, 1300, 1.6
# Ordinary enemies per sub-wave: FIRST + STEP x (n - 1).
DEF_COUNT_FIRST, DEF_COUNT_STEP = (8, 10, 12), 0.6
# Sub-wave 1 takes the newest light zombie (hp <= first limit), sub-wave 2 the newest
# medium one, sub-wave 3 the toughest one not yet used.
DEF_LIGHT_HP, DEF_MEDIUM_HP = 30, 50
DEF_SP_CHANCE_FIRST, DEF_SP_CHANCE_STEP = 5.0, 1.5   # sub-wave w adds 5 x w
DEF_TERM_FIRST, DEF_TERM_STEP = 1.6, -0.03
DEF_GOLD_FIRST, DEF_GOLD_GROWTH = 3000, 1.30
DEF_REDGEM_FIRST, DEF_REDGEM_STEP = 10, 3
DEF_STONE_COUNT = {1: 6, 2: 4, 3: 3, 4: 2, 5: 1}     # + (n - 1) mod 4
DEF_MAP_SPEED_FIRST, DEF_MAP_SPEED_STEP = 0.40, 0.01

# --- Boss-raid stages (20) ---------------------------------------------------

RAID_LV_FIRST, RAID_LV_LAST, RAID_LV_POWER = 20, 1600, 1.5
RAID_BOSS_TEMPLATES = 5            # OB_E_BOSSRAID entries 1..5, four stages each
RAID_GOLD_FIRST, RAID_GOLD_GROWTH = 6000, 1.30
RAID_PIECE_CHANCE = {2: 5000, 3: 4000, 4: 3000, 5: 2000}   # out of 10000
RAID_TURRET_CHANCE = {2: 200, 3: 120, 4: 60, 5: 30}        # out of 10000
RAID_MAP_SPEED = 0.30
# Suggested template hit points of raid boss i (the table cannot set them).
RAID_BOSS_HP_FIRST, RAID_BOSS_HP_STEP = 1500, 0.25
BATTLE_MAPS = 5                    # "MAP_" 1..5 and battle Sprite_Grass 1..5

# --- Battle cars (17) ---------------------------------------------------------

CAR_NAMES = ["Rustbucket", "Scrap Hauler", "Road Warden", "Dune Crawler", "Iron Boar",
             "Steel Rhino", "Bulwark", "Thunder Wagon", "Frost Runner", "Ember Tank",
             "Storm Breaker", "Night Ram", "Crimson Fortress", "Titan Rig",
             "Dread Hammer", "Aurora Citadel", "Brimhold Ark"]
CAR_TP_FIRST, CAR_TP_STEP = 10, 2
CAR_HP_FIRST, CAR_HP_GROWTH = 1000, 1.15
# Currency groups after the free car 1: (currency 0 gold/1 gem/2 red gem, cars, first price, growth)
CAR_PRICE_GROUPS = [(0, 6, 5000, 3.5), (1, 5, 300, 1.6), (2, 5, 500, 1.6)]
# Bonus kind of cars 2..17 in turn (kinds 1..7 only: TP has no car part).
CAR_BONUS_CYCLE = [1, 6, 3, 2, 4, 7, 5]
CAR_BONUS_BASE = {1: 5, 2: 2, 3: 1, 4: 5, 5: 2, 6: 5, 7: 3}
CAR_BONUS_GROWTH = 0.35            # value = base x (1 + growth x (car - 2))
CAR_NAME_ID_BASE = 400             # car c has data-text id 400 + c

# --- Level quests (100) ---------------------------------------------------------

QUEST_EARLY_TURRET_LEVELS = (2, 4, 6, 8)          # one-star turrets 2, 3, 4, 5
QUEST_TURRET_STAR_BY_DECADE = [2, 2, 3, 3, 4, 4, 4, 5, 5, 5]   # levels 10, 20, ... 100
QUEST_PIECE_STAR_BY_DECADE = [1, 2, 2, 3, 3, 4, 4, 5, 5, 5]    # levels 5, 15, ... 95
QUEST_PIECE_FRACTION = 0.6         # of the pieces needed to craft
QUEST_STONE_BASE = {25: 5, 26: 4, 27: 3, 28: 2, 29: 1}         # + (lv mod 20) // 5

# =============================================================================
# Game rules the tables must respect. Fixed by the game, not tunable.
# =============================================================================

MAX_TURRET_INDEX = 299
PIECES_TO_CRAFT = {1: 2, 2: 5, 3: 10, 4: 25, 5: 50}
MAX_PLUS = 10
COLLECTION_COUNT, CAR_COUNT, QUEST_LEVELS = 20, 17, 100
LOBBY_ROWS, DEF_STAGES, RAID_STAGES = 100, 20, 20
SP_KINDS_MAX = 14                  # enemies have condition slots 0..14
GUNFIRE_CLIPS = 5                  # EffectManager_Gunfire clips 0..4 (one per type)
INT32_MAX = 2**31 - 1
# Every material index a row may name: crafting parts (grade g = star, kinds 1..4
# at 5(g-1)+k, so 0, 5, 10, 15, 20 stay unused) and the stones 25..29.
MATERIAL_PLAN = sorted({5 * (g - 1) + k for g in range(1, 6) for k in range(1, 5)}
                       | set(range(25, 30)))
# Highest bonus percentages the upgrade trees and runes can reach in the game's
# bonus sums: damage 4x100 + 10x100 + 5x100 + rune 5x50 + 2.5x50.
MAX_DAMAGE_PASSIVE_RUNE = 4 * 100 + 10 * 100 + 5 * 100 + int(5 * 50 + 2.5 * 50)
# Critical damage: red gem 2x100, purple 2x100, runes 2x50 + 1x50, gold tree (control) 100.
MAX_CRI_DAM_PASSIVE_RUNE = 2 * 100 + 2 * 100 + int(2 * 50 + 1 * 50) + 100
MAX_CONTROL_FLAT_DAMAGE = 200      # gold tree slot 0 cap
MAX_GOLD_RUNE = int(2 * 50 + 1 * 50)      # the gold sum has runes, sets and cars only
BOARD_TILES = 25

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TABLE_DIR = os.path.join(ROOT, "data", "tables")
IDS_FILE = os.path.join(ROOT, "tools", "tables", "content_ids.md")

# =============================================================================
# Column layouts (column 0 is the key). Types: key, int, float, text.
# =============================================================================

ZOMBIE_COLS = [("E_INDEX", "key"), ("E_NAME", "text"), ("E_NAME_INT", "int"),
               ("E_DAMAGE", "int"), ("E_ATSPEED", "float"), ("E_MOVESPEED", "float"),
               ("E_HP", "int"), ("E_OUT_NUMB", "int"), ("E_SCALE", "float"),
               ("E_CHEST_PER", "int"), ("E_GOLD", "int"), ("E_RANGE", "float"),
               ("E_REGIST", "int")]

LAYOUTS = {
    "Turret": [
        ("TR_INDEX", "key"), ("TR_NAME", "text"), ("TR_NAME_INT", "int"), ("TR_STAR", "int"),
        ("TR_TP", "int"), ("TR_TYPE", "int"), ("TR_DAMAGE", "int"), ("TR_FIRERATE", "float"),
        ("TR_RANGE", "float"), ("TR_CRI_PER", "float"), ("TR_CRI_DAM", "int"),
        ("TR_SP_INDEX", "int"), ("TR_SP_PERSENT", "int"), ("TR_SP_TIME", "float"),
        ("TR_BULLET_INDEX", "int"), ("TR_GUNFIRE_INDEX", "int"), ("TR_M1_INDEX", "int"),
        ("TR_M2_INDEX", "int"), ("TR_M3_INDEX", "int"), ("TR_M1_NUMB", "int"),
        ("TR_M2_NUMB", "int"), ("TR_M3_NUMB", "int"), ("ITEM_CRAFT_PRICE", "int")],
    "Turret_Collect": [
        ("S_SCO_INDEX", "key"), ("S_SCO_NAME_STRING", "text"), ("S_SCO_NAME_INT", "int"),
        ("S_SCO_S1", "int"), ("S_SCO_S2", "int"), ("S_SCO_S3", "int"), ("S_SCO_S4", "int"),
        ("S_SCO_S5", "int"), ("S_SCO_S6", "int"), ("S_SCO_SP_INDEX", "int"),
        ("S_SCO_SP_VALUE", "int"), ("S_SCO_ETC", "text")],
    "Zombie": ZOMBIE_COLS,
    "Zombie_B": [c if c[0] != "E_OUT_NUMB" else ("E_TIME", "float") for c in ZOMBIE_COLS],
    "Quest_Lv": [("LV", "key"), ("STRING_NAME", "text"), ("ITEM_TYPE", "int"),
                 ("ITEM_INDEX", "int"), ("ITEM_NUMB", "int")],
    "Battlecar": [("BC_INDEX", "key"), ("STRING_NAME", "text"), ("NAME_INT", "int"),
                  ("BC_TP", "int"), ("BC_HP", "int"), ("BC_SP_INDEX", "int"),
                  ("BC_SP_VAL", "int"), ("BC_BUY_TYPE", "int"), ("BC_BUY_PRICE", "int"),
                  ("BC_LOCKED", "int")],
    "Stage": ([("STAGE", "key"), ("STAGE_NAME", "text"), ("STAGE_LV_BOSS", "int"),
               ("STAGE_BOSS", "int"), ("STAGE_LV", "int")]
              + [("STAGE_M%d" % i, "int") for i in range(1, 11)]
              + [("STAGE_BG_GROUND", "int"), ("STAGE_BG_WALL", "int"), ("STAGE_BG_GRASS", "int"),
                 ("STAGE_BGM", "int"), ("STAGE_GETITEM", "int"), ("STAGE_OBSTACLE", "int"),
                 ("STAGE_GETGOLD", "int"), ("STAGE_GETBONE", "int")]),
    "Stage_DEF": ([("STAGE", "key"), ("STAGE_NAME", "text"), ("STAGE_LV_BOSS", "int"),
                   ("STAGE_LV", "int")]
                  + [("STAGE_B%d_INDEX" % i, "int") for i in (1, 2, 3)]
                  + [("STAGE_B%d_NUM" % i, "int") for i in (1, 2, 3)]
                  + [c for i in (1, 2, 3) for c in (("STAGE_M%d_INDEX" % i, "int"),
                                                      ("STAGE_M%d_SP_INDEX" % i, "int"))]
                  + [c for i in (1, 2, 3) for c in (("STAGE_M%d_NUM" % i, "int"),
                                                      ("STAGE_M%d_SP_PERSENT" % i, "int"))]
                  + [("STAGE_TERM", "float"), ("STAGE_BG_MAP", "int"), ("STAGE_OBSTACLE", "int"),
                     ("STAGE_BGM", "int"), ("STAGE_MAT_INDEX", "int"), ("STAGE_MAT_NUMB", "int"),
                     ("STAGE_GET_GOLD", "int"), ("STAGE_GET_REDGEM", "int"),
                     ("STAGE_SP_INDEX", "int"), ("STAGE_SP_PERSENT", "int"),
                     ("STAGE_MAP_SPEED", "float")]),
    "Stage_BR": [("STAGE", "key"), ("STAGE_NAME", "text"), ("STAGE_LV", "int"),
                 ("STAGE_BOSS_INDEX", "int"), ("STAGE_BG_MAP", "int"), ("STAGE_OBSTACLE", "int"),
                 ("STAGE_BGM", "int"), ("STAGE_MAT_INDEX", "int"), ("STAGE_MAT_NUM", "int"),
                 ("STAGE_TRP_INDEX", "int"), ("STAGE_TRP_PERSENT", "int"),
                 ("STAGE_GET_GOLD", "int"), ("STAGE_TR_INDEX", "int"),
                 ("STAGE_TR_PERSENT", "int"), ("STAGE_MAP_SPEED", "float")],
}
# Column counts the reader expects, key included.
EXPECTED_COLUMNS = {"Turret": 23, "Turret_Collect": 12, "Zombie": 13, "Zombie_B": 13,
                    "Quest_Lv": 5, "Battlecar": 10, "Stage": 23, "Stage_DEF": 33,
                    "Stage_BR": 15}
TABLE_ORDER = list(EXPECTED_COLUMNS)

# =============================================================================
# Small helpers
# =============================================================================


def rhu(x):
    """Round half up to an int (Python's round() rounds half to even)."""
    return int(math.floor(x + 0.5))


def nice(x, digits=2):
    """Round a positive amount to `digits` significant digits, half up."""
    if x <= 0:
        return 0
    scale = 10 ** (int(math.floor(math.log10(x))) - digits + 1)
    return rhu(x / scale) * scale


def fmt_float(x):
    """A float as a plain decimal with at most three decimals, e.g. 0.35 or 2.0."""
    text = ("%.3f" % x).rstrip("0")
    return text + "0" if text.endswith(".") else text


def roman(n):
    return ["", "I", "II", "III", "IV", "V", "VI"][n]


def star_of_stone(material):
    return material - 24 if 25 <= material <= 29 else 0


def zombie_unlock_row(key):
    return 1 + key * (key - 1) // 2


# =============================================================================
# Builders: each returns {key: {column: value}}
# =============================================================================


def turret_models():
    """The turret catalogue with derived facts used elsewhere: rank in the star,
    occurrence of the type in the star, and `sp_ordinal`, the place among the
    turrets of its type that carry a special (-1 for none)."""
    models = []
    index = 0
    special_count = {}
    for star in sorted(STAR_COUNTS):
        seen_type = {}
        for rank in range(STAR_COUNTS[star]):
            index += 1
            ttype = (rank + star - 1) % 5 + 1
            occurrence = seen_type.get(ttype, 0) + 1
            seen_type[ttype] = occurrence
            ordinal = -1
            if star >= SPECIALS_BY_TYPE[ttype][0]:
                ordinal = special_count.get(ttype, 0)
                special_count[ttype] = ordinal + 1
            models.append(dict(index=index, star=star, rank=rank, type=ttype,
                               occurrence=occurrence, sp_ordinal=ordinal))
    return models


def special_of(model):
    kinds = SPECIALS_BY_TYPE[model["type"]][1]
    if model["sp_ordinal"] < 0:
        return 0, 0, 0.0
    kind = kinds[model["sp_ordinal"] % len(kinds)]
    s = model["star"] - 1
    if model["type"] == 4:
        chance = SP_CHANCE_TESLA_BASE + SP_CHANCE_TESLA_PER_STAR * s
    else:
        chance = SP_CHANCE_BASE + SP_CHANCE_PER_STAR * s
    if kind in (1, 2, 6, 13):
        chance *= SP_HALT_CHANCE_FACTOR
        group = "halt"
    elif kind in (5, 10, 12):
        group = "slow"
    elif kind in (3, 7, 8, 9):
        group = "dot"
    else:
        group = "amp"
    first, step = SP_TIME[group]
    return kind, min(100, rhu(chance)), first + step * s


def turret_display_name(model):
    name = "%s %s" % (STAR_WORDS[model["star"]], TURRET_TYPES[model["type"]]["noun"])
    if model["occurrence"] > 1:
        name += " Mk %s" % roman(model["occurrence"])
    return name


def build_turrets():
    rows = {}
    for m in turret_models():
        t = TURRET_TYPES[m["type"]]
        star, rank = m["star"], m["rank"]
        seconds = round(t["seconds"] * (1 - FIRE_SPEEDUP_PER_STAR * (star - 1)), 3)
        dps = DPS_BY_STAR[star] * t["dps"] * (1 + DPS_RANK_STEP * rank)
        damage = max(1, rhu(dps * seconds))
        sp_kind, sp_chance, sp_time = special_of(m)
        part = 5 * (star - 1)
        rows[m["index"]] = {
            "TR_NAME": "T%02d_%s" % (m["index"], turret_display_name(m).replace(" ", "_")),
            "TR_NAME_INT": m["index"],
            "TR_STAR": star,
            "TR_TP": TP_BY_STAR[star] + rank // TP_RANK_STEP,
            "TR_TYPE": m["type"],
            "TR_DAMAGE": damage,
            "TR_FIRERATE": seconds,
            "TR_RANGE": round(t["range"] + RANGE_PER_STAR * (star - 1), 3),
            "TR_CRI_PER": t["cri"] + CRI_PER_PER_STAR * (star - 1),
            "TR_CRI_DAM": t["cri_dam"] + CRI_DAM_PER_STAR * (star - 1),
            "TR_SP_INDEX": sp_kind,
            "TR_SP_PERSENT": sp_chance,
            "TR_SP_TIME": round(sp_time, 3),
            "TR_BULLET_INDEX": m["type"],
            "TR_GUNFIRE_INDEX": m["type"] - 1,
            "TR_M1_INDEX": 24 + star,
            "TR_M2_INDEX": part + 1 + (m["type"] - 1) % 4,
            "TR_M3_INDEX": part + 1 + m["type"] % 4,
            "TR_M1_NUMB": 5 * star,
            "TR_M2_NUMB": 3 * star,
            "TR_M3_NUMB": 2 * star,
            "ITEM_CRAFT_PRICE": nice(CRAFT_PRICE_BY_STAR[star]
                                     * (1 + CRAFT_PRICE_RANK_STEP * rank)),
        }
    return rows


def turrets_by_star(models):
    out = {s: [] for s in STAR_COUNTS}
    for m in models:
        out[m["star"]].append(m["index"])
    return out


def collection_members(rule, models):
    by_star = turrets_by_star(models)
    if rule[0] == "st":
        found = [m["index"] for m in models if m["star"] in rule[1] and m["type"] in rule[2]]
    elif rule[0] == "first":
        found = [by_star[s][0] for s in sorted(by_star)]
    elif rule[0] == "last":
        found = [by_star[s][-1] for s in sorted(by_star)]
    else:
        raise ValueError("unknown collection rule %r" % (rule,))
    return found[:6]


def build_collections():
    models = turret_models()
    rows = {}
    for number, (name, rule, kind, value) in enumerate(COLLECTIONS, start=1):
        members = collection_members(rule, models)
        members += [0] * (6 - len(members))
        row = {"S_SCO_NAME_STRING": name, "S_SCO_NAME_INT": COLLECTION_NAME_ID_BASE + number}
        for i, member in enumerate(members, start=1):
            row["S_SCO_S%d" % i] = member
        row["S_SCO_SP_INDEX"] = kind
        row["S_SCO_SP_VALUE"] = value
        row["S_SCO_ETC"] = "%d members" % sum(1 for m in members if m)
        rows[number] = row
    return rows


def build_zombies():
    rows = {}
    for key, z in enumerate(ZOMBIES, start=1):
        rows[key] = {
            "E_NAME": z["name"], "E_NAME_INT": ZOMBIE_NAME_ID_BASE + key,
            "E_DAMAGE": z["dmg"], "E_ATSPEED": z["at"], "E_MOVESPEED": z["speed"],
            "E_HP": z["hp"],
            "E_OUT_NUMB": max(1, min(OUT_NUMB_MAX, rhu(WAVE_HP_BUDGET / z["hp"]))),
            "E_SCALE": z["scale"], "E_CHEST_PER": 1,
            "E_GOLD": max(1, rhu(z["hp"] / GOLD_HP_UNIT)),
            "E_RANGE": z["rng"], "E_REGIST": z["reg"],
        }
    return rows


def build_bosses():
    rows = {}
    for key, name in enumerate(BOSS_NAMES, start=1):
        i = key - 1
        time = BOSS_TIME_FIRST + BOSS_TIME_STEP * i
        rows[key] = {
            "E_NAME": name, "E_NAME_INT": BOSS_NAME_ID_BASE + key,
            "E_DAMAGE": rhu(BOSS_DAMAGE_FIRST * BOSS_DAMAGE_GROWTH ** i),
            "E_ATSPEED": round(BOSS_ATSPEED_FIRST + BOSS_ATSPEED_STEP * i, 3),
            "E_MOVESPEED": round(BOSS_SPEED_FIRST + BOSS_SPEED_STEP * i, 3),
            "E_HP": rhu(BOSS_HP_PER_SECOND * time),
            "E_TIME": time,
            "E_SCALE": round(1.5 + 0.05 * key, 3),   # not read: templates set the look
            "E_CHEST_PER": 0,
            "E_GOLD": 8,                              # not read: a boss drops 6..11 coins
            "E_RANGE": 0.3,                           # not read: the template's Range acts
            "E_REGIST": BOSS_REGIST_FIRST + BOSS_REGIST_STEP * i,
        }
    return rows


def lobby_last_level():
    """Level of row 100 such that stage 101 continues the curve by one step."""
    # 1 + 800 - L = slope at row 100 = POWER x (L - 1) / 99
    return rhu((LEVEL_BONUS_PER_CYCLE + 1 + LOBBY_LV_POWER / 99) / (1 + LOBBY_LV_POWER / 99))


def lobby_row_level(row):
    last = lobby_last_level()
    return rhu(1 + (last - 1) * ((row - 1) / (LOBBY_ROWS - 1)) ** LOBBY_LV_POWER)


def boss_level(level, milestone):
    lv = rhu(level * BOSS_LV_FACTOR) + BOSS_LV_PLUS
    return rhu(lv * BOSS_LV_MILESTONE) if milestone else lv


def zombie_pool(row):
    return [k for k in range(1, len(ZOMBIES) + 1) if zombie_unlock_row(k) <= row]


def build_stages():
    rows = {}
    for r in range(1, LOBBY_ROWS + 1):
        lv = lobby_row_level(r)
        lvb = boss_level(lv, r % 10 == 0)
        pool = zombie_pool(r)
        newest = pool[-WAVE_ROTATION:]
        waves = [newest[(r + 3 * j) % len(newest)] for j in range(8)]
        waves.append(pool[-1])                                      # wave 9: the newest
        waves.append(max(pool, key=lambda k: (ZOMBIES[k - 1]["hp"], k)))  # endless wave 20
        theme = ((r - 1) // 10) % LOBBY_ART_THEMES + 1
        row = {"STAGE_NAME": "Stage_%03d" % r, "STAGE_LV_BOSS": lvb,
               "STAGE_BOSS": 1 + (r - 1) // 10, "STAGE_LV": lv}
        for i, key in enumerate(waves, start=1):
            row["STAGE_M%d" % i] = key
        row.update({"STAGE_BG_GROUND": theme, "STAGE_BG_WALL": theme, "STAGE_BG_GRASS": theme,
                    # not read; informational: music 0, boss stone, no obstacle,
                    # boss gold base (capped as the game caps it), no bones
                    "STAGE_BGM": 0, "STAGE_GETITEM": 25, "STAGE_OBSTACLE": 0,
                    "STAGE_GETGOLD": min(5 * lvb + 1, 1000), "STAGE_GETBONE": 0})
        rows[r] = row
    return rows


def power_curve(first, last, power, i, count):
    """first at i = 1 rising to last at i = count, shaped by power."""
    return rhu(first + (last - first) * ((i - 1) / (count - 1)) ** power)


def def_level(n):
    return power_curve(DEF_LV_FIRST, DEF_LV_LAST, DEF_LV_POWER, n, DEF_STAGES)


def raid_level(n):
    return power_curve(RAID_LV_FIRST, RAID_LV_LAST, RAID_LV_POWER, n, RAID_STAGES)


def def_pool(n):
    """Zombies a defense stage may use: those the lobby has shown by row 10 n."""
    return zombie_pool(min(LOBBY_ROWS, 10 * n))


def def_normal_kinds(pool):
    hp = {k: ZOMBIES[k - 1]["hp"] for k in pool}

    def newest(limit, used):
        fits = [k for k in pool if hp[k] <= limit and k not in used]
        return fits[-1] if fits else None

    first = newest(DEF_LIGHT_HP, ()) or pool[0]
    second = newest(DEF_MEDIUM_HP, (first,)) or first
    rest = [k for k in pool if k not in (first, second)]
    third = max(rest or pool, key=lambda k: (hp[k], k))
    return [first, second, third]


def build_defense():
    rows = {}
    for n in range(1, DEF_STAGES + 1):
        lv = def_level(n)
        pool = def_pool(n)
        normal = def_normal_kinds(pool)
        # Specials: the fastest, the most resistant and the toughest zombie other
        # than the sub-wave's ordinary one.
        special = []
        for w, trait in enumerate(("speed", "reg", "hp")):
            others = [k for k in pool if k != normal[w]] or pool
            special.append(max(others, key=lambda k: (ZOMBIES[k - 1][trait], k)))
        boss3 = 1 + (n - 1) // 2
        bosses = [max(1, boss3 - 2), max(1, boss3 - 1), boss3]
        boss_nums = [1 if n >= 6 else 0, (1 if n >= 3 else 0) + (1 if n >= 15 else 0),
                     1 + (1 if n >= 10 else 0) + (1 if n >= 18 else 0)]
        row = {"STAGE_NAME": "Defense_%02d" % n,
               "STAGE_LV_BOSS": rhu(lv * BOSS_LV_FACTOR) + BOSS_LV_PLUS, "STAGE_LV": lv}
        for w in range(3):
            row["STAGE_B%d_INDEX" % (w + 1)] = bosses[w]
            row["STAGE_B%d_NUM" % (w + 1)] = boss_nums[w]
        for w in range(3):
            row["STAGE_M%d_INDEX" % (w + 1)] = normal[w]
            row["STAGE_M%d_SP_INDEX" % (w + 1)] = special[w]
            row["STAGE_M%d_NUM" % (w + 1)] = rhu(DEF_COUNT_FIRST[w] + DEF_COUNT_STEP * (n - 1))
            row["STAGE_M%d_SP_PERSENT" % (w + 1)] = min(
                100, rhu(DEF_SP_CHANCE_FIRST + DEF_SP_CHANCE_STEP * (n - 1) + 5 * w))
        stone_star = 1 + (n - 1) // 4
        row.update({
            "STAGE_TERM": round(DEF_TERM_FIRST + DEF_TERM_STEP * (n - 1), 3),
            "STAGE_BG_MAP": (n - 1) // 4 % BATTLE_MAPS + 1,
            "STAGE_OBSTACLE": 0, "STAGE_BGM": 0,     # read without effect; defense music is 0
            "STAGE_MAT_INDEX": 24 + stone_star,
            "STAGE_MAT_NUMB": DEF_STONE_COUNT[stone_star] + (n - 1) % 4,
            "STAGE_GET_GOLD": nice(DEF_GOLD_FIRST * DEF_GOLD_GROWTH ** (n - 1)),
            "STAGE_GET_REDGEM": DEF_REDGEM_FIRST + DEF_REDGEM_STEP * (n - 1),
            "STAGE_SP_INDEX": 0, "STAGE_SP_PERSENT": 0,   # not read
            "STAGE_MAP_SPEED": round(DEF_MAP_SPEED_FIRST + DEF_MAP_SPEED_STEP * (n - 1), 3),
        })
        rows[n] = row
    return rows


def raid_featured_turret(n, models):
    star = 2 + (n - 1) // 5
    pool = turrets_by_star(models)[star]
    return star, pool[(n - 1) % 5 % len(pool)]


def build_raids():
    models = turret_models()
    rows = {}
    for n in range(1, RAID_STAGES + 1):
        star, turret = raid_featured_turret(n, models)
        rows[n] = {
            "STAGE_NAME": "Raid_%02d" % n,
            "STAGE_LV": raid_level(n),
            "STAGE_BOSS_INDEX": 1 + (n - 1) * RAID_BOSS_TEMPLATES // RAID_STAGES,
            "STAGE_BG_MAP": (n + 1) // 4 % BATTLE_MAPS + 1,
            "STAGE_OBSTACLE": 0, "STAGE_BGM": 1,      # read without effect; raid music is 1
            "STAGE_MAT_INDEX": 24 + star,
            "STAGE_MAT_NUM": 2 + ((n - 1) % 5) // 2,
            "STAGE_TRP_INDEX": turret, "STAGE_TRP_PERSENT": RAID_PIECE_CHANCE[star],
            "STAGE_GET_GOLD": nice(RAID_GOLD_FIRST * RAID_GOLD_GROWTH ** (n - 1)),
            "STAGE_TR_INDEX": turret, "STAGE_TR_PERSENT": RAID_TURRET_CHANCE[star],
            "STAGE_MAP_SPEED": RAID_MAP_SPEED,
        }
    return rows


def build_cars():
    rows = {}
    prices = [(0, 0)]
    for currency, count, first, growth in CAR_PRICE_GROUPS:
        prices += [(currency, nice(first * growth ** i)) for i in range(count)]
    if len(prices) != CAR_COUNT:
        raise ValueError("CAR_PRICE_GROUPS must cover cars 2..%d" % CAR_COUNT)
    for car in range(1, CAR_COUNT + 1):
        if car == 1:
            kind, value = 0, 0
        else:
            kind = CAR_BONUS_CYCLE[(car - 2) % len(CAR_BONUS_CYCLE)]
            value = max(1, rhu(CAR_BONUS_BASE[kind] * (1 + CAR_BONUS_GROWTH * (car - 2))))
        rows[car] = {
            "STRING_NAME": CAR_NAMES[car - 1], "NAME_INT": CAR_NAME_ID_BASE + car,
            "BC_TP": CAR_TP_FIRST + CAR_TP_STEP * (car - 1),
            "BC_HP": nice(CAR_HP_FIRST * CAR_HP_GROWTH ** (car - 1), 3),
            "BC_SP_INDEX": kind, "BC_SP_VAL": value,
            "BC_BUY_TYPE": prices[car - 1][0], "BC_BUY_PRICE": prices[car - 1][1],
            "BC_LOCKED": car - 1,
        }
    return rows


def build_quests():
    by_star = turrets_by_star(turret_models())
    whole_next = {s: 0 for s in by_star}
    piece_next = {s: 0 for s in by_star}
    early = list(QUEST_EARLY_TURRET_LEVELS)
    rows = {}
    for lv in range(1, QUEST_LEVELS + 1):
        if lv in early:
            kind, index, numb, label = 1, by_star[1][1 + early.index(lv)], 1, "turret"
        elif lv % 10 == 0:
            star = QUEST_TURRET_STAR_BY_DECADE[lv // 10 - 1]
            pool = by_star[star]
            index = pool[whole_next[star] % len(pool)]
            whole_next[star] += 1
            kind, numb, label = 1, 1, "turret"
        elif lv % 10 == 5:
            star = QUEST_PIECE_STAR_BY_DECADE[lv // 10]
            pool = by_star[star]
            index = pool[-1 - piece_next[star] % len(pool)]     # from the top of the star
            piece_next[star] += 1
            kind, label = 3, "pieces"
            numb = max(2, int(math.ceil(PIECES_TO_CRAFT[star] * QUEST_PIECE_FRACTION)))
        else:
            stone = 25 + min(4, lv // 20)
            kind, index, label = 2, stone, "stones"
            numb = QUEST_STONE_BASE[stone] + (lv % 20) // 5
        rows[lv] = {"STRING_NAME": "Quest_Lv_%03d_%s" % (lv, label), "ITEM_TYPE": kind,
                    "ITEM_INDEX": index, "ITEM_NUMB": numb}
    return rows


BUILDERS = {"Turret": build_turrets, "Turret_Collect": build_collections,
            "Zombie": build_zombies, "Zombie_B": build_bosses, "Quest_Lv": build_quests,
            "Battlecar": build_cars, "Stage": build_stages, "Stage_DEF": build_defense,
            "Stage_BR": build_raids}

# =============================================================================
# Writing
# =============================================================================


def render_value(value, ctype):
    if ctype == "float":
        return fmt_float(float(value))
    if ctype in ("int", "key"):
        if not isinstance(value, int):
            raise TypeError("int column given %r" % (value,))
        return str(value)
    return str(value)


def render_table(name, rows):
    cols = LAYOUTS[name]
    lines = [",".join(c for c, _ in cols)]
    for key in sorted(rows):
        fields = [str(key)] + [render_value(rows[key][c], t) for c, t in cols[1:]]
        lines.append(",".join(fields))
    return "\n".join(lines)          # LF only, no final line feed


def render_ids():
    turrets = build_turrets()
    models = turret_models()
    out = ["# Ids and indexes named by the numeric content tables",
           "",
           "Generated by `tools/tables/make_content_tables.py`; do not edit by hand.",
           "",
           "## Data texts (`csv_Name`, looked up with `GetCsv_Name`)",
           "",
           "Every id below must have a row. The English names are suggestions for the",
           "text author (no commas in any language column).",
           "",
           "### Turret names: ids 1..%d (id = turret index = `TR_NAME_INT`)" % len(turrets),
           "",
           "| Id | Star | Type | Suggested English name |",
           "|---|---|---|---|"]
    for m in models:
        out.append("| %d | %d | %d | %s |" % (m["index"], m["star"], m["type"],
                                           turret_display_name(m)))
    out += ["", "### Collection names: ids %d..%d (`S_SCO_NAME_INT` = %d + set)"
            % (COLLECTION_NAME_ID_BASE + 1, COLLECTION_NAME_ID_BASE + COLLECTION_COUNT,
               COLLECTION_NAME_ID_BASE), "",
            "| Id | Set | Suggested English name |", "|---|---|---|"]
    for number, (name, _, _, _) in enumerate(COLLECTIONS, start=1):
        out.append("| %d | %d | %s |" % (COLLECTION_NAME_ID_BASE + number, number, name))
    out += ["", "### Battle-car names: ids %d..%d (`NAME_INT` = %d + car)"
            % (CAR_NAME_ID_BASE + 1, CAR_NAME_ID_BASE + CAR_COUNT, CAR_NAME_ID_BASE), "",
            "| Id | Car | Suggested English name |", "|---|---|---|"]
    for car, name in enumerate(CAR_NAMES, start=1):
        out.append("| %d | %d | %s |" % (CAR_NAME_ID_BASE + car, car, name))
    out += ["", "### Enemy names: ids %d..%d and %d..%d (`E_NAME_INT`, column not read)"
            % (ZOMBIE_NAME_ID_BASE + 1, ZOMBIE_NAME_ID_BASE + len(ZOMBIES),
               BOSS_NAME_ID_BASE + 1, BOSS_NAME_ID_BASE + len(BOSS_NAMES)), "",
            "No rule reads these ids today. Rows are optional but recommended, so a later",
            "screen can show enemy names.", "",
            "| Id | Enemy | Suggested English name |", "|---|---|---|"]
    for key, z in enumerate(ZOMBIES, start=1):
        out.append("| %d | zombie %d | %s |" % (ZOMBIE_NAME_ID_BASE + key, key, z["name"]))
    for key, name in enumerate(BOSS_NAMES, start=1):
        out.append("| %d | boss %d | %s |" % (BOSS_NAME_ID_BASE + key, key, name))

    sp_used = sorted({r["TR_SP_INDEX"] for r in turrets.values()})
    types_used = sorted({r["TR_TYPE"] for r in turrets.values()})
    kinds_used = sorted({c[2] for c in COLLECTIONS}
                        | {r["BC_SP_INDEX"] for r in build_cars().values() if r["BC_SP_INDEX"]})
    kind_label = {1: 15, 2: 16, 3: 266, 4: 274, 5: 438, 6: 163, 7: 165, 8: 365}
    type_label = {t: (111 if t not in (2, 3, 4, 5) else 110 + t) for t in types_used}
    out += ["", "## Language texts (`csv_Language`) reached through numeric columns", "",
            "These ids are fixed by the game; they are listed so the text author knows which",
            "ones the tables actually show.", "",
            "- Turret types (`TR_TYPE` %s): %s." % (
                ", ".join(map(str, types_used)),
                ", ".join("%d -> %d" % (t, type_label[t]) for t in types_used)),
            "- Special effects (`TR_SP_INDEX` -> 410 + kind): %s." % ", ".join(
                "%d -> %d" % (k, 410 + k) for k in sp_used),
            "- Bonus kinds of sets and cars (label ids): %s." % ", ".join(
                "%d -> %d" % (k, kind_label[k]) for k in kinds_used),
            "", "## Information texts (`csv_Language_2`)", "",
            "None: no numeric table names an information text."]

    stages, defense, raids = build_stages(), build_defense(), build_raids()
    quests = build_quests()
    mats = sorted({r[c] for r in turrets.values() for c in ("TR_M1_INDEX", "TR_M2_INDEX",
                                                            "TR_M3_INDEX")}
                  | {r["STAGE_MAT_INDEX"] for r in defense.values()}
                  | {r["STAGE_MAT_INDEX"] for r in raids.values()}
                  | {r["ITEM_INDEX"] for r in quests.values() if r["ITEM_TYPE"] == 2}
                  | {1, 25, 26, 27, 28, 29})
    drop_mats = sorted({r["STAGE_MAT_INDEX"] for r in defense.values()}
                       | {r["STAGE_MAT_INDEX"] for r in raids.values()}
                       | {r["ITEM_INDEX"] for r in quests.values() if r["ITEM_TYPE"] == 2}
                       | {25})
    ranged = [k for k, z in enumerate(ZOMBIES, start=1) if z["rng"] >= RANGED_FROM]
    b3 = sorted({r["STAGE_B3_INDEX"] for r in defense.values()})
    def_bosses = sorted({r["STAGE_B%d_INDEX" % w] for r in defense.values() for w in (1, 2, 3)
                         if r["STAGE_B%d_NUM" % w] > 0})
    out += ["", "## Indexes for scene and template authors", "",
            "- Zombie keys 1..%d: each needs a lobby template `OB_ENEMY`[key] and a battle"
            " template `OB_E`[key] (entry 0 unused)." % len(ZOMBIES),
            "- Ranged zombies (template `Melee` off): %s. All others are melee." % ", ".join(
                map(str, ranged)),
            "- Boss keys 1..%d: lobby `OB_ENEMY_BOSS`[key] for all; battle `OB_E_B`[key] for"
            " %s; sprites %s." % (len(BOSS_NAMES), ", ".join(map(str, def_bosses)),
                                  ", ".join("z%d" % b for b in b3)),
            "- Raid boss templates `OB_E_BOSSRAID`[1..%d] (entry 0 unused). Suggested"
            " template `Default_Hp`: %s." % (RAID_BOSS_TEMPLATES, ", ".join(
                "%d: %d" % (i, nice(RAID_BOSS_HP_FIRST * (1 + RAID_BOSS_HP_STEP * (i - 1))))
                for i in range(1, RAID_BOSS_TEMPLATES + 1))),
            "- Raid card sprites ss1..ss%d." % RAID_STAGES,
            "- Battle maps 1..%d: battle `ItemManager.Sprite_Grass`[1..%d] and sprites"
            " MAP_1..MAP_%d." % (BATTLE_MAPS, BATTLE_MAPS, BATTLE_MAPS),
            "- Lobby art 1..%d in the main scene's `Sprite_Ground`, `Sprite_Wall`,"
            " `Sprite_Grass`." % LOBBY_ART_THEMES,
            "- Turret templates `Turret_Ob`[1..%d] in both scenes; sprites t_1..t_%d." % (
                len(turrets), len(turrets)),
            "- `EffectManager_Gunfire.AudioSound` clips 0..%d (`TR_GUNFIRE_INDEX` = type - 1)."
            % (GUNFIRE_CLIPS - 1),
            "- Materials named by rows (sprites m_N): %s." % ", ".join(map(str, mats)),
            "- Materials that can be granted (`Item_Material.Mat_Sprite` entries): %s." % ", ".join(
                map(str, drop_mats)),
            "- Battle cars 1..%d: sprites bc_1..bc_%d and `Sprite_Car_*`[1..%d]." % (
                CAR_COUNT, CAR_COUNT, CAR_COUNT),
            "- Level quests: every level 1..%d has a reward, so each needs a `Btn_Quest_Lv`"
            " row." % QUEST_LEVELS,
            "- Stage cards: `Btn_Defense` 1..%d, `Btn_BossRaid` 1..%d." % (DEF_STAGES, RAID_STAGES),
            ""]
    return "\n".join(out)


def generated_files():
    files = {os.path.join(TABLE_DIR, name + ".csv"): render_table(name, BUILDERS[name]())
             for name in TABLE_ORDER}
    files[IDS_FILE] = render_ids()
    return files


def write_all():
    os.makedirs(TABLE_DIR, exist_ok=True)
    for path, text in generated_files().items():
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        print("wrote", os.path.relpath(path, ROOT))


# =============================================================================
# Checking the files on disk
# =============================================================================

INT_RE = re.compile(r"^-?[0-9]+$")
FLOAT_RE = re.compile(r"^-?[0-9]+(\.[0-9]+)?([eE][+-]?[0-9]+)?$")
COLOUR_RE = re.compile(r"\[[0-9A-Fa-f]{6}\]")


class Checker:
    def __init__(self):
        self.failures = []

    def fail(self, table, key, column, message):
        where = table
        if key is not None:
            where += " row %s" % key
        if column is not None:
            where += " column %s" % column
        self.failures.append("%s: %s" % (where, message))

    def expect(self, ok, table, key, column, message):
        if not ok:
            self.fail(table, key, column, message)
        return ok


def parse_table(ck, name):
    """Parse one table file by the reader's rules; returns {key: {column: value}}."""
    path = os.path.join(TABLE_DIR, name + ".csv")
    cols = LAYOUTS[name]
    if not ck.expect(len(cols) == EXPECTED_COLUMNS[name], name, None, None,
                     "layout has %d columns, the reader needs %d" % (len(cols),
                                                                     EXPECTED_COLUMNS[name])):
        return {}
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        ck.fail(name, None, None, "cannot read %s: %s" % (path, e))
        return {}
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        ck.fail(name, None, None, "not UTF-8")
        return {}
    ck.expect("\r" not in text, name, None, None, "contains a carriage return")
    ck.expect(not text.endswith("\n"), name, None, None, "ends with a line feed")
    ck.expect('"' not in text, name, None, None, "contains a quote character")
    lines = text.split("\n")
    header = lines[0].split(",")
    ck.expect(header == [c for c, _ in cols], name, None, None,
              "header is not the field names %s" % ",".join(c for c, _ in cols))
    rows = {}
    for lineno, line in enumerate(lines[1:], start=2):
        if line == "":
            ck.fail(name, None, None, "line %d is blank" % lineno)
            continue
        fields = line.split(",")
        if len(fields) != len(cols):
            ck.fail(name, fields[0], None, "line %d has %d fields, expected %d"
                    % (lineno, len(fields), len(cols)))
            continue
        row, ok = {}, True
        key = None
        for (cname, ctype), field in zip(cols, fields):
            label = key if key is not None else "(line %d)" % lineno
            if ctype in ("key", "int"):
                if not INT_RE.match(field) or not -2**31 <= int(field) <= INT32_MAX:
                    ck.fail(name, label, cname, "%r is not a plain 32-bit int" % field)
                    ok = False
                    continue
                value = int(field)
                if ctype == "key":
                    key = value
                    continue
            elif ctype == "float":
                if not FLOAT_RE.match(field):
                    ck.fail(name, label, cname, "%r is not a plain decimal float" % field)
                    ok = False
                    continue
                value = float(field)
            else:
                value = field
                if field != field.strip():
                    ck.fail(name, label, cname, "text has leading or trailing blanks")
                if COLOUR_RE.search(field):
                    ck.fail(name, label, cname, "text looks like a colour code")
                if field == "":
                    ck.fail(name, label, cname, "text is empty")
            row[cname] = value
        if not ok or key is None:
            continue
        if key in rows:
            ck.fail(name, key, None, "duplicate key (line %d)" % lineno)
            continue
        rows[key] = row
    return rows


def check_keys(ck, name, rows, first, last):
    keys = sorted(rows)
    want = list(range(first, last + 1))
    if keys != want:
        missing = sorted(set(want) - set(keys))
        extra = sorted(set(keys) - set(want))
        ck.fail(name, None, None, "keys must be %d..%d; missing %s, extra %s"
                % (first, last, missing[:10], extra[:10]))


def in_range(ck, name, key, column, value, low, high):
    return ck.expect(low <= value <= high, name, key, column,
                     "%s outside %s..%s" % (value, low, high))


def check_rules(ck, t):
    tur, col, zom, bos = t["Turret"], t["Turret_Collect"], t["Zombie"], t["Zombie_B"]
    qst, car, stg, dfn, rad = (t["Quest_Lv"], t["Battlecar"], t["Stage"], t["Stage_DEF"],
                               t["Stage_BR"])
    n = max(tur) if tur else 0
    plan = set(MATERIAL_PLAN)

    def is_turret(v):
        return v in tur

    # --- Turret
    ck.expect(1 <= n <= MAX_TURRET_INDEX, "Turret", None, None,
              "highest index %d outside 1..%d" % (n, MAX_TURRET_INDEX))
    check_keys(ck, "Turret", tur, 1, n)
    for k, r in tur.items():
        T = "Turret"
        ck.expect(r["TR_NAME_INT"] == k, T, k, "TR_NAME_INT", "must equal the turret index")
        in_range(ck, T, k, "TR_STAR", r["TR_STAR"], 1, 5)
        in_range(ck, T, k, "TR_TP", r["TR_TP"], 0, 1000)
        in_range(ck, T, k, "TR_TYPE", r["TR_TYPE"], 1, 5)
        in_range(ck, T, k, "TR_DAMAGE", r["TR_DAMAGE"], 1, 100000)
        ck.expect(r["TR_FIRERATE"] > 0, T, k, "TR_FIRERATE", "must be > 0")
        ck.expect(r["TR_RANGE"] > 0, T, k, "TR_RANGE", "must be > 0")
        in_range(ck, T, k, "TR_CRI_PER", r["TR_CRI_PER"], 0, 100)
        in_range(ck, T, k, "TR_CRI_DAM", r["TR_CRI_DAM"], 0, 1000)
        in_range(ck, T, k, "TR_SP_INDEX", r["TR_SP_INDEX"], 0, SP_KINDS_MAX)
        in_range(ck, T, k, "TR_SP_PERSENT", r["TR_SP_PERSENT"], 0, 100)
        if r["TR_SP_INDEX"]:
            ck.expect(r["TR_SP_TIME"] > 0, T, k, "TR_SP_TIME", "must be > 0 with a special")
            ck.expect(r["TR_SP_PERSENT"] > 0, T, k, "TR_SP_PERSENT", "special with chance 0")
        in_range(ck, T, k, "TR_GUNFIRE_INDEX", r["TR_GUNFIRE_INDEX"], 0, GUNFIRE_CLIPS - 1)
        for i in (1, 2, 3):
            ck.expect(r["TR_M%d_INDEX" % i] in plan, T, k, "TR_M%d_INDEX" % i,
                      "material %d not in the material plan" % r["TR_M%d_INDEX" % i])
            ck.expect(r["TR_M%d_NUMB" % i] >= 1, T, k, "TR_M%d_NUMB" % i, "must be >= 1")
        ck.expect(r["ITEM_CRAFT_PRICE"] >= 0, T, k, "ITEM_CRAFT_PRICE", "must be >= 0")
    stars = {s: [k for k, r in tur.items() if r["TR_STAR"] == s] for s in range(1, 6)}
    for s in range(1, 6):
        ck.expect(len(stars[s]) >= 1, "Turret", None, "TR_STAR", "no turret of star %d" % s)
    if 1 in tur:
        ck.expect(tur[1]["TR_STAR"] == 1, "Turret", 1, "TR_STAR", "turret 1 must be one-star")
        if 1 in car:
            ck.expect(tur[1]["TR_TP"] <= car[1]["BC_TP"], "Turret", 1, "TR_TP",
                      "turret 1 costs more TP than car 1 gives")
    dps = {k: r["TR_DAMAGE"] / r["TR_FIRERATE"] for k, r in tur.items()}
    for s in range(1, 5):
        if stars[s] and stars[s + 1]:
            hi = max(stars[s], key=lambda k: dps[k])
            lo = min(stars[s + 1], key=lambda k: dps[k])
            ck.expect(dps[lo] > dps[hi], "Turret", lo, "TR_DAMAGE",
                      "%d-star dps %.1f not above best %d-star dps %.1f (turret %d)"
                      % (s + 1, dps[lo], s, dps[hi], hi))
    for s in range(1, 6):
        for a, b in zip(stars[s], stars[s][1:]):
            ck.expect(tur[b]["ITEM_CRAFT_PRICE"] >= tur[a]["ITEM_CRAFT_PRICE"], "Turret", b,
                      "ITEM_CRAFT_PRICE", "cheaper than the turret before it in its star")

    # --- Turret_Collect
    check_keys(ck, "Turret_Collect", col, 1, COLLECTION_COUNT)
    for k, r in col.items():
        T = "Turret_Collect"
        ck.expect(r["S_SCO_NAME_INT"] == COLLECTION_NAME_ID_BASE + k, T, k, "S_SCO_NAME_INT",
                  "must be %d" % (COLLECTION_NAME_ID_BASE + k))
        members = [r["S_SCO_S%d" % i] for i in range(1, 7)]
        for i, m in enumerate(members, start=1):
            ck.expect(m == 0 or is_turret(m), T, k, "S_SCO_S%d" % i, "turret %d missing" % m)
        real = [m for m in members if m]
        ck.expect(len(real) >= 2, T, k, "S_SCO_S1", "a set needs at least two members")
        ck.expect(len(set(real)) == len(real), T, k, "S_SCO_S1", "a member is listed twice")
        in_range(ck, T, k, "S_SCO_SP_INDEX", r["S_SCO_SP_INDEX"], 1, 8)
        ck.expect(r["S_SCO_SP_VALUE"] > 0, T, k, "S_SCO_SP_VALUE", "must be > 0")

    # --- Zombie, Zombie_B
    for name, rows, last in (("Zombie", zom, "E_OUT_NUMB"), ("Zombie_B", bos, "E_TIME")):
        if rows:
            check_keys(ck, name, rows, 1, max(rows))
        for k, r in rows.items():
            ck.expect(r["E_DAMAGE"] >= 0, name, k, "E_DAMAGE", "must be >= 0")
            ck.expect(r["E_ATSPEED"] > 0, name, k, "E_ATSPEED", "must be > 0")
            ck.expect(r["E_MOVESPEED"] > 0, name, k, "E_MOVESPEED", "must be > 0")
            ck.expect(r["E_HP"] > 0, name, k, "E_HP", "must be > 0")
            ck.expect(r[last] >= 1 if last == "E_OUT_NUMB" else r[last] > 0, name, k, last,
                      "must be >= 1" if last == "E_OUT_NUMB" else "must be > 0")
            ck.expect(r["E_SCALE"] > 0, name, k, "E_SCALE", "must be > 0")
            ck.expect(r["E_GOLD"] >= 0, name, k, "E_GOLD", "must be >= 0")
            ck.expect(r["E_RANGE"] > 0, name, k, "E_RANGE", "must be > 0")
            in_range(ck, name, k, "E_REGIST", r["E_REGIST"], 0, 100)

    # --- Quest_Lv
    check_keys(ck, "Quest_Lv", qst, 1, QUEST_LEVELS)
    for k, r in qst.items():
        T = "Quest_Lv"
        if not in_range(ck, T, k, "ITEM_TYPE", r["ITEM_TYPE"], 0, 3):
            continue
        if r["ITEM_TYPE"] in (1, 3):
            ck.expect(is_turret(r["ITEM_INDEX"]), T, k, "ITEM_INDEX",
                      "turret %d missing" % r["ITEM_INDEX"])
        if r["ITEM_TYPE"] == 2:
            ck.expect(r["ITEM_INDEX"] in plan, T, k, "ITEM_INDEX",
                      "material %d not in the material plan" % r["ITEM_INDEX"])
        if r["ITEM_TYPE"] in (2, 3):
            ck.expect(r["ITEM_NUMB"] >= 1, T, k, "ITEM_NUMB", "must be >= 1")
        ck.expect(r["ITEM_TYPE"] != 0, T, k, "ITEM_TYPE",
                  "every level carries a reward in this content set")
    # Rewards rise with level: the star of what is granted never falls by more than
    # one grade from one rewarded level of a kind to the next of that kind.
    last_star = {}
    for k in sorted(qst):
        r = qst[k]
        if r["ITEM_TYPE"] in (1, 3) and is_turret(r["ITEM_INDEX"]):
            s = tur[r["ITEM_INDEX"]]["TR_STAR"]
        elif r["ITEM_TYPE"] == 2:
            s = star_of_stone(r["ITEM_INDEX"])
        else:
            continue
        prev = last_star.get(r["ITEM_TYPE"])
        if r["ITEM_TYPE"] == 1 and k in QUEST_EARLY_TURRET_LEVELS:
            continue
        ck.expect(prev is None or s >= prev, "Quest_Lv", k, "ITEM_INDEX",
                  "reward grade %d below the previous %d" % (s, prev or 0))
        last_star[r["ITEM_TYPE"]] = s

    # --- Battlecar
    check_keys(ck, "Battlecar", car, 1, CAR_COUNT)
    for k, r in car.items():
        T = "Battlecar"
        ck.expect(r["NAME_INT"] == CAR_NAME_ID_BASE + k, T, k, "NAME_INT",
                  "must be %d" % (CAR_NAME_ID_BASE + k))
        ck.expect(r["BC_TP"] >= 0, T, k, "BC_TP", "must be >= 0")
        ck.expect(r["BC_HP"] > 0, T, k, "BC_HP", "must be > 0")
        in_range(ck, T, k, "BC_SP_INDEX", r["BC_SP_INDEX"], 0, 7)
        if r["BC_SP_INDEX"]:
            ck.expect(r["BC_SP_VAL"] > 0, T, k, "BC_SP_VAL", "bonus kind with value 0")
        in_range(ck, T, k, "BC_BUY_TYPE", r["BC_BUY_TYPE"], 0, 2)
        ck.expect(r["BC_BUY_PRICE"] >= 0, T, k, "BC_BUY_PRICE", "must be >= 0")
        ck.expect(r["BC_LOCKED"] == 0 or (r["BC_LOCKED"] in car and r["BC_LOCKED"] < k), T, k,
                  "BC_LOCKED", "must be 0 or an earlier car")
        if k > 1 and k - 1 in car:
            p = car[k - 1]
            ck.expect(r["BC_TP"] >= p["BC_TP"], T, k, "BC_TP", "falls below the car before")
            ck.expect(r["BC_HP"] >= p["BC_HP"], T, k, "BC_HP", "falls below the car before")
            if r["BC_BUY_TYPE"] == p["BC_BUY_TYPE"]:
                ck.expect(r["BC_BUY_PRICE"] > p["BC_BUY_PRICE"], T, k, "BC_BUY_PRICE",
                          "not above the car before in the same currency")
        same = [c for c in range(2, k) if c in car and car[c]["BC_SP_INDEX"] == r["BC_SP_INDEX"]]
        if r["BC_SP_INDEX"] and same:
            ck.expect(r["BC_SP_VAL"] >= car[same[-1]]["BC_SP_VAL"], T, k, "BC_SP_VAL",
                      "below the cheaper car %d of the same bonus kind" % same[-1])
    if 1 in car:
        ck.expect(car[1]["BC_BUY_PRICE"] == 0, "Battlecar", 1, "BC_BUY_PRICE",
                  "car 1 is owned from the start; price 0")

    # --- Stage (lobby)
    check_keys(ck, "Stage", stg, 1, LOBBY_ROWS)
    prev = None
    for k in sorted(stg):
        r, T = stg[k], "Stage"
        ck.expect(r["STAGE_BOSS"] in bos, T, k, "STAGE_BOSS", "boss %d missing" % r["STAGE_BOSS"])
        for i in range(1, 11):
            z = r["STAGE_M%d" % i]
            if ck.expect(z in zom, T, k, "STAGE_M%d" % i, "zombie %d missing" % z):
                ck.expect(zom[z]["E_OUT_NUMB"] >= 1, T, k, "STAGE_M%d" % i,
                          "zombie %d spawns nobody" % z)
        ck.expect(r["STAGE_LV"] >= 1, T, k, "STAGE_LV", "must be >= 1")
        ck.expect(r["STAGE_LV_BOSS"] >= r["STAGE_LV"], T, k, "STAGE_LV_BOSS",
                  "boss below the stage level")
        for c in ("STAGE_BG_GROUND", "STAGE_BG_WALL", "STAGE_BG_GRASS"):
            in_range(ck, T, k, c, r[c], 1, LOBBY_ART_THEMES)
        if prev is not None:
            ck.expect(r["STAGE_LV"] >= prev["STAGE_LV"], T, k, "STAGE_LV",
                      "level falls below the stage before")
        prev = r
    if 1 in stg and LOBBY_ROWS in stg:
        ck.expect(stg[1]["STAGE_LV"] + LEVEL_BONUS_PER_CYCLE > stg[LOBBY_ROWS]["STAGE_LV"],
                  "Stage", LOBBY_ROWS, "STAGE_LV",
                  "stage 101 (row 1 + %d) would not be above stage 100" % LEVEL_BONUS_PER_CYCLE)

    # --- Stage_DEF
    check_keys(ck, "Stage_DEF", dfn, 1, DEF_STAGES)
    prev = None
    prev_weight = 0
    for k in sorted(dfn):
        r, T = dfn[k], "Stage_DEF"
        total = 0
        weight = defense_weight(r, zom, bos)
        ck.expect(weight > prev_weight, T, k, "STAGE_LV",
                  "total enemy hit points %.0f not above the stage before (%.0f)"
                  % (weight, prev_weight))
        prev_weight = weight
        for w in (1, 2, 3):
            b = r["STAGE_B%d_INDEX" % w]
            ck.expect(r["STAGE_B%d_NUM" % w] >= 0, T, k, "STAGE_B%d_NUM" % w, "must be >= 0")
            if r["STAGE_B%d_NUM" % w] > 0 or w == 3:
                ck.expect(b in bos, T, k, "STAGE_B%d_INDEX" % w, "boss %d missing" % b)
            for c in ("STAGE_M%d_INDEX" % w, "STAGE_M%d_SP_INDEX" % w):
                ck.expect(r[c] in zom, T, k, c, "zombie %d missing" % r[c])
            ck.expect(r["STAGE_M%d_NUM" % w] >= 0, T, k, "STAGE_M%d_NUM" % w, "must be >= 0")
            in_range(ck, T, k, "STAGE_M%d_SP_PERSENT" % w, r["STAGE_M%d_SP_PERSENT" % w], 0, 100)
            total += r["STAGE_M%d_NUM" % w] + r["STAGE_B%d_NUM" % w]
        ck.expect(total >= 1, T, k, "STAGE_M1_NUM", "no enemy at all: cannot be won")
        ck.expect(r["STAGE_TERM"] > 0, T, k, "STAGE_TERM", "must be > 0")
        in_range(ck, T, k, "STAGE_BG_MAP", r["STAGE_BG_MAP"], 1, BATTLE_MAPS)
        ck.expect(r["STAGE_MAT_INDEX"] in plan, T, k, "STAGE_MAT_INDEX", "not in the material plan")
        ck.expect(r["STAGE_MAT_NUMB"] >= 1, T, k, "STAGE_MAT_NUMB", "must be >= 1")
        ck.expect(r["STAGE_GET_GOLD"] >= 0, T, k, "STAGE_GET_GOLD", "must be >= 0")
        ck.expect(r["STAGE_GET_REDGEM"] >= 0, T, k, "STAGE_GET_REDGEM", "must be >= 0")
        ck.expect(r["STAGE_LV_BOSS"] >= r["STAGE_LV"], T, k, "STAGE_LV_BOSS",
                  "boss below the stage level")
        if prev is not None:
            for c in ("STAGE_LV", "STAGE_GET_GOLD", "STAGE_GET_REDGEM"):
                ck.expect(r[c] > prev[c], T, k, c, "not above the stage before")
            ck.expect(r["STAGE_MAT_INDEX"] >= prev["STAGE_MAT_INDEX"], T, k, "STAGE_MAT_INDEX",
                      "stone grade falls")
        prev = r

    # --- Stage_BR
    check_keys(ck, "Stage_BR", rad, 1, RAID_STAGES)
    prev = None
    for k in sorted(rad):
        r, T = rad[k], "Stage_BR"
        in_range(ck, T, k, "STAGE_BOSS_INDEX", r["STAGE_BOSS_INDEX"], 1, RAID_BOSS_TEMPLATES)
        in_range(ck, T, k, "STAGE_BG_MAP", r["STAGE_BG_MAP"], 1, BATTLE_MAPS)
        ck.expect(r["STAGE_MAT_INDEX"] in plan, T, k, "STAGE_MAT_INDEX", "not in the material plan")
        ck.expect(r["STAGE_MAT_NUM"] >= 1, T, k, "STAGE_MAT_NUM", "must be >= 1")
        ck.expect(is_turret(r["STAGE_TRP_INDEX"]), T, k, "STAGE_TRP_INDEX",
                  "must be a real turret (the raid card reads its star)")
        in_range(ck, T, k, "STAGE_TRP_PERSENT", r["STAGE_TRP_PERSENT"], 0, 10000)
        ck.expect(r["STAGE_TR_INDEX"] == 0 or is_turret(r["STAGE_TR_INDEX"]), T, k,
                  "STAGE_TR_INDEX", "turret %d missing" % r["STAGE_TR_INDEX"])
        in_range(ck, T, k, "STAGE_TR_PERSENT", r["STAGE_TR_PERSENT"], 0, 10000)
        ck.expect(r["STAGE_GET_GOLD"] >= 0, T, k, "STAGE_GET_GOLD", "must be >= 0")
        if prev is not None:
            for c in ("STAGE_LV", "STAGE_GET_GOLD"):
                ck.expect(r[c] > prev[c], T, k, c, "not above the stage before")
        prev = r

    check_overflow(ck, t)


def hp_at(hp, lv):
    """Enemy_Hp_By_Lv."""
    return lv * hp * 0.5 + hp


def defense_weight(r, zom, bos):
    """Hit points of every ordinary enemy and boss of a defense row (specials aside)."""
    total = 0.0
    for w in (1, 2, 3):
        z, b = zom.get(r["STAGE_M%d_INDEX" % w]), bos.get(r["STAGE_B%d_INDEX" % w])
        if z:
            total += r["STAGE_M%d_NUM" % w] * hp_at(z["E_HP"], r["STAGE_LV"])
        if b:
            total += r["STAGE_B%d_NUM" % w] * hp_at(b["E_HP"], r["STAGE_LV_BOSS"])
    return total


def overflow_figures(t):
    """The largest products the game's 32-bit formulas form with these tables."""
    tur, col, car = t["Turret"], t["Turret_Collect"], t["Battlecar"]

    def bonus(kind):
        return (sum(r["S_SCO_SP_VALUE"] for r in col.values() if r["S_SCO_SP_INDEX"] == kind)
                + sum(r["BC_SP_VAL"] for r in car.values() if r["BC_SP_INDEX"] == kind))

    dmg_pct = MAX_DAMAGE_PASSIVE_RUNE + bonus(1)
    figures = {"damage_percent": dmg_pct, "per_hit": (0, None), "crit": (0, None),
               "now_dps": 0, "total_dps": 0}
    best_dps = 0
    for k, r in tur.items():
        max_lv = 5 if r["TR_STAR"] == 1 else 5 * r["TR_STAR"]
        d = r["TR_DAMAGE"] + r["TR_DAMAGE"] * max_lv // 5 + r["TR_DAMAGE"] * MAX_PLUS // 5
        product = d * dmg_pct                               # d x Plus_Damage_Passive
        total = MAX_CONTROL_FLAT_DAMAGE + d + product // 100
        cri_pct = MAX_CRI_DAM_PASSIVE_RUNE + bonus(4) + r["TR_CRI_DAM"]
        crit = total * cri_pct                              # Div_Damage x critical percent
        if product > figures["per_hit"][0]:
            figures["per_hit"] = (product, k)
        if crit > figures["crit"][0]:
            figures["crit"] = (crit, k)
        best_dps = max(best_dps, int(d / r["TR_FIRERATE"]))
    figures["now_dps"] = BOARD_TILES * best_dps               # Get_Now_Dps, 25 best turrets
    figures["total_dps"] = figures["now_dps"] * dmg_pct       # Get_Total_Dps product
    # Boss gold multiplies the gold bonus by 5 x level + 1 before its cap applies.
    gold_pct = MAX_GOLD_RUNE + bonus(6)
    figures["gold_percent"] = gold_pct
    figures["boss_gold_overflow_level"] = (INT32_MAX // max(1, gold_pct) - 1) // 5 + 1
    return figures


def check_overflow(ck, t):
    f = overflow_figures(t)
    for name, column in (("per_hit", "TR_DAMAGE"), ("crit", "TR_CRI_DAM")):
        value, key = f[name]
        ck.expect(value <= INT32_MAX, "Turret", key, column,
                  "%s product %d passes the 32-bit limit" % (name, value))
    ck.expect(f["total_dps"] <= INT32_MAX, "Turret", None, "TR_DAMAGE",
              "Get_Total_Dps product %d passes the 32-bit limit" % f["total_dps"])


def check_ids_and_staleness(ck):
    for path, text in generated_files().items():
        rel = os.path.relpath(path, ROOT)
        try:
            with open(path, "r", encoding="utf-8", newline="") as fh:
                on_disk = fh.read()
        except OSError:
            ck.fail(rel, None, None, "missing; run the script")
            continue
        ck.expect(on_disk == text, rel, None, None,
                  "differs from what the parameters generate; run the script")


def load_all(ck):
    return {name: parse_table(ck, name) for name in TABLE_ORDER}


def run_check():
    ck = Checker()
    tables = load_all(ck)
    check_rules(ck, tables)
    check_ids_and_staleness(ck)
    for line in ck.failures:
        print("FAIL", line)
    if ck.failures:
        print("%d failure(s)" % len(ck.failures))
        return 1
    print("content tables OK: %s" % ", ".join(
        "%s %d rows" % (n, len(tables[n])) for n in TABLE_ORDER))
    return 0


# =============================================================================
# Summary of the curves
# =============================================================================


def run_summary():
    ck = Checker()
    t = load_all(ck)
    if ck.failures:
        for line in ck.failures:
            print("FAIL", line)
        return 1
    tur, zom, bos, stg = t["Turret"], t["Zombie"], t["Zombie_B"], t["Stage"]
    print("Lobby (stage: level, boss level, boss key, wave-1 zombie hp, boss hp, "
          "boss dps needed)")
    for s in (1, 2, 5, 10, 20, 30, 50, 75, 100, 101, 150, 200, 500):
        row = stg[(s - 1) % 100 + 1]
        bonus = LEVEL_BONUS_PER_CYCLE * ((s - 1) // 100)
        lv, lvb = row["STAGE_LV"] + bonus, row["STAGE_LV_BOSS"] + bonus
        z, b = zom[row["STAGE_M1"]], bos[row["STAGE_BOSS"]]
        bhp = hp_at(b["E_HP"], lvb)
        print("  %4d: lv %5d  boss lv %5d  boss %2d  zombie %-10s hp %10.0f  boss hp %12.0f"
              "  dps %9.0f" % (s, lv, lvb, row["STAGE_BOSS"], z["E_NAME"],
                               hp_at(z["E_HP"], lv), bhp, bhp / b["E_TIME"]))
    print("Turrets (index star type: damage, fire rate, dps, max-level dps, TP)")
    for k in sorted(tur):
        r = tur[k]
        max_lv = 5 if r["TR_STAR"] == 1 else 5 * r["TR_STAR"]
        d = r["TR_DAMAGE"] * (1 + max_lv / 5 + MAX_PLUS / 5)
        print("  %2d  %d* type %d: dmg %4d  every %.3fs  dps %6.1f  max dps %7.0f  TP %2d"
              "  sp %2d/%2d%%" % (k, r["TR_STAR"], r["TR_TYPE"], r["TR_DAMAGE"],
                                 r["TR_FIRERATE"], r["TR_DAMAGE"] / r["TR_FIRERATE"],
                                 d / r["TR_FIRERATE"], r["TR_TP"], r["TR_SP_INDEX"],
                                 r["TR_SP_PERSENT"]))
    print("Defense (stage: lv, boss lv, kinds, enemies, bosses, total hp, gold, red gems,"
          " stone x count)")
    for k, r in sorted(t["Stage_DEF"].items()):
        print("  %2d: lv %4d boss %4d  z%d/%d/%d  enemies %3d  bosses %d  hp %10.0f  gold %7d"
              "  red %2d  m%d x%d" % (
                  k, r["STAGE_LV"], r["STAGE_LV_BOSS"], r["STAGE_M1_INDEX"], r["STAGE_M2_INDEX"],
                  r["STAGE_M3_INDEX"], r["STAGE_M1_NUM"] + r["STAGE_M2_NUM"] + r["STAGE_M3_NUM"],
                  r["STAGE_B1_NUM"] + r["STAGE_B2_NUM"] + r["STAGE_B3_NUM"],
                  defense_weight(r, zom, bos), r["STAGE_GET_GOLD"],
                  r["STAGE_GET_REDGEM"], r["STAGE_MAT_INDEX"], r["STAGE_MAT_NUMB"]))
    print("Boss raid (stage: lv, template, gold, stone, piece turret/chance, whole chance)")
    for k, r in sorted(t["Stage_BR"].items()):
        print("  %2d: lv %4d  boss %d  gold %7d  m%d x%d  t%d %d/10000  whole %d/10000" % (
            k, r["STAGE_LV"], r["STAGE_BOSS_INDEX"], r["STAGE_GET_GOLD"], r["STAGE_MAT_INDEX"],
            r["STAGE_MAT_NUM"], r["STAGE_TRP_INDEX"], r["STAGE_TRP_PERSENT"],
            r["STAGE_TR_PERSENT"]))
    print("Cars (car: TP, HP, bonus kind/value, currency, price)")
    for k, r in sorted(t["Battlecar"].items()):
        print("  %2d: TP %2d HP %5d bonus %d/%2d  pay %d  %8d" % (
            k, r["BC_TP"], r["BC_HP"], r["BC_SP_INDEX"], r["BC_SP_VAL"], r["BC_BUY_TYPE"],
            r["BC_BUY_PRICE"]))
    print("Level quests (level: kind index count)")
    print("  " + "  ".join("%d:%d/%d/%d" % (k, r["ITEM_TYPE"], r["ITEM_INDEX"], r["ITEM_NUMB"])
                           for k, r in sorted(t["Quest_Lv"].items())))
    f = overflow_figures(t)
    print("Overflow margins (32-bit limit %d)" % INT32_MAX)
    print("  max damage bonus %d %%" % f["damage_percent"])
    print("  per-hit d x bonus: %d (turret %s)" % f["per_hit"])
    print("  critical total x percent: %d (turret %s)" % f["crit"])
    print("  Get_Now_Dps with 25 best turrets: %d" % f["now_dps"])
    print("  Get_Total_Dps product: %d" % f["total_dps"])
    lv = f["boss_gold_overflow_level"]
    stage = 100 * ((lv - stg[100]["STAGE_LV_BOSS"]) // LEVEL_BONUS_PER_CYCLE + 1)
    print("  boss gold bonus %d %% x (5 lv + 1) passes the limit from boss level %d"
          " (about stage %d)" % (f["gold_percent"], lv, stage))
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--check", action="store_true", help="verify the files on disk")
    group.add_argument("--summary", action="store_true", help="print sample curve values")
    args = parser.parse_args(argv)
    if args.check:
        return run_check()
    if args.summary:
        return run_summary()
    write_all()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
