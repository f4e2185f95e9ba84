#!/usr/bin/env python3
"""Writes the enemy templates of the mode battles from the stage and zombie tables.

For every zombie key a defense stage names (STAGE_M1..M3_INDEX and their special keys)
def_enemy_N.json, an ordinary E_Battle; for every boss key a defense stage sends
(STAGE_B1..B3_INDEX with a count) def_boss_N.json, an E_Battle with Boss; for every raid
boss index of the raid table (STAGE_BOSS_INDEX) raid_boss_N.json, an E_Battle_Bossraid;
and the raid boss's drone (raid_drone.json, an E_Battle_Drone), its volley shot
(raid_boss_volley.json), its launch and volley flashes, and its animator
(data/anims/raid_boss.json: hovering, and "death").

Placeholder art tells them apart: a defense zombie is the lobby's spiky "ssN" creature
on a cyan ring, a defense boss the horned "zN" face with a cyan halo, a raid boss the
spiked "ssN" body of 20 + its index with a magenta halo, the drone a small grey body.
Zombies whose table range reaches past half a unit shoot (Melee false, a muzzle at their
front); the rest strike where they stand.

Run from the repository root:  tools/tables/make_mode_enemy_templates.py [--check]
With --check nothing is written; the exit status is 1 when a file would change.
"""

import pathlib
import sys

from generated_files import read_table, write_or_check
from make_enemy_templates import (BODY, ENEMY_IMMUNE, body_settings, boss_object, boss_settings,
                                  clip, condition_visuals, effect, hp_bar, immune_list, sprite)
from make_enemy_templates import render as shared_render

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLES = ROOT / "data" / "tables"
TEMPLATES = ROOT / "data" / "templates"

CYAN = [0.2, 0.9, 1.0, 0.55]
MAGENTA = [1.0, 0.2, 0.9, 0.5]
WAIT_MOVE = 0.2
SHOOTER_RANGE = 0.5
# Raid bosses by index: base hit points, hover speed, volley damage, seconds between
# launches and volleys, resistance in percent.
RAID_BOSS = {
    1: (1000, 0.6, 40, 2.6, 20),
    2: (1300, 0.65, 55, 2.5, 25),
    3: (1600, 0.7, 75, 2.4, 30),
    4: (2000, 0.75, 95, 2.3, 35),
    5: (2400, 0.8, 120, 2.2, 40),
}
RAID_IMMUNE = {3: [2], 5: [13]}
# Each drone gets MAX_HP / PERSENT_DRONE_HP / launch points.
RAID_DRONE_SHARE = 40.0
RAID_WAIT_FINAL = 20.0
RAID_CHANGE = 2.5
DRONE = {"Speed": 0.55, "Damage": 18, "Attack_Speed": 1.6, "Range": 0.5, "Resist": 0}


def stage_keys():
    enemies, bosses, raids = set(), set(), set()
    for row in read_table(TABLES / "Stage_DEF.csv"):
        for w in "123":
            enemies.add(int(row["STAGE_M%s_INDEX" % w]))
            enemies.add(int(row["STAGE_M%s_SP_INDEX" % w]))
            if int(row["STAGE_B%s_NUM" % w]) != 0:
                bosses.add(int(row["STAGE_B%s_INDEX" % w]))
    for row in read_table(TABLES / "Stage_BR.csv"):
        raids.add(int(row["STAGE_BOSS_INDEX"]))
    enemies.discard(0)
    bosses.discard(0)
    raids.discard(0)
    return sorted(enemies), sorted(bosses), sorted(raids)


def rows(name):
    return {int(r["E_INDEX"]): r for r in read_table(TABLES / name)}


def muzzle(muzzle_id, y):
    return {"id": muzzle_id, "name": "Attack_Pos", "position": [0, y]}


def line_walker(refs, melee, bim):
    """What a zombie or drone walking to the line sets: body (2), collider (1), bar (4 in 3)."""
    settings = {"Melee": melee}
    settings.update(body_settings(refs, "fx_enemy_die", "fx_enemy_bye", bar=True))
    settings["Bim"] = bim
    return settings


def def_enemy(key, row):
    conds, refs = condition_visuals(10, -0.2)
    melee = float(row["E_RANGE"]) < SHOOTER_RANGE
    settings = line_walker(refs, melee, "zombie_attack_melee" if melee else "zombie_attack_shot")
    settings.update({"WaitMove_Time": WAIT_MOVE, "Immune": immune_list(ENEMY_IMMUNE.get(key, []))})
    children = [
        {"name": "Ring", "components": [sprite("turret_ring", [BODY * 1.1, BODY * 1.1], 9, CYAN)]},
        {"id": 2, "name": "Body", "components": [sprite("ss%d" % key, [BODY, BODY], 10)]},
        hp_bar(4, 3, 0.23),
    ]
    if not melee:
        settings["Attack_Pos"] = {"ref": 5}
        children.append(muzzle(5, -0.15))
    return {
        "object": {
            "id": 1,
            "name": "Def_Enemy_%d" % key,
            "tag": "ENEMY",
            "components": [
                {"type": "E_Battle", "settings": settings},
                {"type": "Collider", "settings": {"shape": "circle", "radius": 0.14}},
            ],
            "children": children + conds,
        }
    }, "Defense enemy %d, %s" % (key, row["E_NAME"])


def def_boss(key, row):
    conds, refs = condition_visuals(10, -0.32)
    scale = float(row["E_SCALE"])
    settings = {"Boss": True, "Melee": True, "Range": float(row["E_RANGE"])}
    settings.update(boss_settings(key, refs))
    settings["Bim"] = "zombie_attack_melee"
    return boss_object("Def_Boss_%d" % key, key, scale, "E_Battle", settings, CYAN, conds), \
        "Defense boss %d, %s" % (key, row["E_NAME"])


def raid_boss(index):
    hp, speed, damage, attack, resist = RAID_BOSS.get(index, RAID_BOSS[max(RAID_BOSS)])
    conds, refs = condition_visuals(20, -0.5)
    size = BODY * 2.2
    settings = {
        "Default_Hp": hp,
        "Speed": speed,
        "Damage": damage,
        "Attack_Speed": attack,
        "Resist": resist,
        "WaitMove_Time": 0.5,
        "WaitFinal_Time": RAID_WAIT_FINAL,
        "Change_Speed": RAID_CHANGE,
        "PERSENT_DRONE_HP": RAID_DRONE_SHARE,
        "Immune": immune_list(RAID_IMMUNE.get(index, [])),
        "ThisCollider": {"ref": 1},
        "Sprite_This": [{"ref": 2}],
        "EF_CONDITION": refs,
        "FX_DIE": "fx_boss_die",
        "Bim": "raid_boss_volley",
        "Attack_Pos": [{"ref": 5}, {"ref": 6}, {"ref": 7}],
        "Attack_Aim": {"ref": 8},
        "Bim_Drone": "raid_drone",
        "Attack_Pos_Drone": [{"ref": 9}, {"ref": 10}],
        "FX_DRONE_OUT": "fx_drone_out",
        "FX_BIM_OUT": "fx_volley_out",
        "Ani_BossRaid": {"ref": 1},
        "OB_ALIVE": {"ref": 3},
        "OB_DIE": {"ref": 4},
        "EF_CHARGE_BIM": {"ref": 11},
    }
    body = "ss%d" % (20 + index)
    return {
        "object": {
            "id": 1,
            "name": "Raid_Boss_%d" % index,
            "tag": "ENEMY",
            "components": [
                {"type": "E_Battle_Bossraid", "settings": settings},
                {"type": "Collider", "settings": {"shape": "circle", "radius": 0.34}},
                {"type": "Animator", "settings": {"controller": "raid_boss"}},
            ],
            "children": [
                {"id": 3, "name": "Alive", "children": [
                    {"name": "Halo", "components": [
                        sprite(body, [size * 1.25, size * 1.25], 9, MAGENTA)]},
                    {"id": 2, "name": "Body", "components": [sprite(body, [size, size], 10)]},
                ]},
                {"id": 4, "name": "Dead", "active": False, "components": [
                    sprite(body, [size, size], 10, [0.3, 0.3, 0.3, 0.8])]},
                {"id": 5, "name": "Muzzle_L", "position": [-0.3, -0.3]},
                {"id": 6, "name": "Muzzle_C", "position": [0, -0.38]},
                {"id": 7, "name": "Muzzle_R", "position": [0.3, -0.3]},
                {"id": 8, "name": "Attack_Aim"},
                {"id": 9, "name": "Drone_Out_L", "position": [-0.45, 0]},
                {"id": 10, "name": "Drone_Out_R", "position": [0.45, 0]},
                {"id": 11, "name": "EF_CHARGE_BIM", "active": False, "position": [0, -0.3],
                 "components": [sprite("bim_charge", [0.3, 0.3], 12, [1, 0.4, 1, 0.8])]},
            ] + conds,
        }
    }, "Raid boss %d" % index


def raid_drone():
    conds, refs = condition_visuals(10, -0.16)
    settings = line_walker(refs, False, "zombie_attack_shot")
    settings.update(DRONE)
    settings["Attack_Pos"] = {"ref": 5}
    return {
        "object": {
            "id": 1,
            "name": "Raid_Drone",
            "tag": "ENEMY",
            "components": [
                {"type": "E_Battle_Drone", "settings": settings},
                {"type": "Collider", "settings": {"shape": "circle", "radius": 0.11}},
            ],
            "children": [
                {"id": 2, "name": "Body", "components": [
                    sprite("ss30", [BODY * 0.7, BODY * 0.7], 10, [0.7, 0.75, 0.85])]},
                hp_bar(4, 3, 0.17),
                muzzle(5, -0.12),
            ] + conds,
        }
    }, "The raid boss's drone"


def raid_volley():
    return {
        "object": {
            "id": 1,
            "name": "Raid_Boss_Volley",
            "components": [
                {"type": "Attack_Zombie", "settings": {
                    "FX_HIT": "fx_line_hit", "Melee": False, "Speed": 3.0,
                    "rg": {"ref": 1}, "this_collider": {"ref": 1}}},
                {"type": "Body2D", "settings": {"gravity_scale": 0, "mass": 1}},
                {"type": "Collider", "settings": {"shape": "circle", "radius": 0.1}},
                {"type": "SpriteRenderer", "settings": {
                    "sprite": "bim_raid", "size": [0.14, 0.24], "sort_order": 28,
                    "color": [1, 0.35, 0.95]}},
                {"type": "Des_Second", "settings": {"DesTime": 4}},
            ],
        }
    }, "The raid boss's volley shot"


EFFECTS = {
    "fx_drone_out": effect("FX_Drone_Out", "a drone's launch flash", 10, [0.2, 0.4], [0.3, 0.8],
                           [0.07, 0], [0.8, 0.85, 1.0]),
    "fx_volley_out": effect("FX_Volley_Out", "the raid boss's volley flash", 8, [0.15, 0.3],
                            [0.3, 0.7], [0.08, 0], [1, 0.4, 0.95]),
}

RAID_BOSS_ANIM = {
    "clips": {
        "hover": clip(1.6, "Alive", "position", [[0, [0, 0]], [0.8, [0, 0.04]], [1.6, [0, 0]]],
                      loop=True),
        "death": clip(0.6, "Dead", "scale", [[0, 1.1], [0.6, [1, 0.85]]]),
    },
    "triggers": ["death"],
    "states": [{"name": "Hover", "clip": "hover"}, {"name": "Dead", "clip": "death"}],
    "default": "Hover",
    "transitions": [{"from": "*", "to": "Dead", "trigger": "death"}],
}


def render(doc, comment):
    return shared_render(doc, comment, "make_mode_enemy_templates.py")


def files():
    enemies, bosses, raids = stage_keys()
    zombies, zombie_bosses = rows("Zombie.csv"), rows("Zombie_B.csv")
    docs = [("def_enemy_%d" % k, def_enemy(k, zombies[k])) for k in enemies if k in zombies]
    docs += [("def_boss_%d" % k, def_boss(k, zombie_bosses[k]))
             for k in bosses if k in zombie_bosses]
    docs += [("raid_boss_%d" % i, raid_boss(i)) for i in raids]
    docs += [("raid_drone", raid_drone()), ("raid_boss_volley", raid_volley())]
    docs += [(name, (doc, "Effect: " + what)) for name, (doc, what) in EFFECTS.items()]
    return {name + ".json": render(doc, comment) for name, (doc, comment) in docs}


def main():
    targets = [(TEMPLATES / n, t) for n, t in files().items()]
    targets.append((ROOT / "data" / "anims" / "raid_boss.json",
                    render(RAID_BOSS_ANIM, "The raid boss: hovering, and its fall")))
    return write_or_check(targets, sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
