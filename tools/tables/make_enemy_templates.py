#!/usr/bin/env python3
"""Writes the lobby enemy templates from the zombie tables.

One template per key of data/tables/Zombie.csv (enemy_N.json, an Enemy_Normal) and per
key of data/tables/Zombie_B.csv (boss_N.json, an Enemy_Normal_Boss), plus the effect
templates they name and the bosses' walk (data/anims/boss_walk.json), whose event sends
"Ground_Wave" to the boss through its EB_GroundWave relay. Placeholder art tells the kinds apart: an ordinary enemy is the
spiky "ssN" creature of its key at 0.34 units (the spawner scales it by E_SCALE), a
boss the horned "zN" face with a red halo, scaled by its own E_SCALE and carrying no
hit-point bar (the boss panel shows its hit points).

Run from the repository root:  tools/tables/make_enemy_templates.py [--check]
With --check nothing is written; the exit status is 1 when a file would change.
"""

import json
import pathlib
import sys

from generated_files import read_table, write_or_check

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLES = ROOT / "data" / "tables"
TEMPLATES = ROOT / "data" / "templates"

CONDITIONS = 15
BODY = 0.34
# Conditions each kind shrugs off by nature (Immune[i] = 1), by zombie-table key.
ENEMY_IMMUNE = {7: [7], 10: [2], 11: [8, 9], 12: [13]}
# Bosses: 5 (Frost Tyrant) never freezes, 8 (Bone Colossus) never bleeds, 10 never sleeps.
BOSS_IMMUNE = {5: [2], 8: [7], 10: [13]}
WAIT_MOVE = 0.2


def read_keys(name, fields):
    return [(int(rec["E_INDEX"]), {k: rec[k] for k in fields}) for rec in read_table(TABLES / name)]


def sprite(sprite_name, size, order, color=None):
    settings = {"sprite": sprite_name, "size": size, "sort_order": order}
    if color:
        settings["color"] = color
    return {"type": "SpriteRenderer", "settings": settings}


def condition_visuals(first_id, y):
    """EF_CONDITION 1..14: a small marker each, in a row under the enemy, hidden."""
    children = []
    for i in range(1, CONDITIONS):
        children.append({
            "id": first_id + i,
            "name": "EF_CONDITION_%d" % i,
            "active": False,
            "position": [round(-0.13 + 0.02 * (i - 1), 3), y],
            "components": [sprite("icon_condition_%d" % i, [0.07, 0.07], 13)],
        })
    refs = [None] + [{"ref": first_id + i} for i in range(1, CONDITIONS)]
    return children, refs


def immune_list(keys):
    if not keys:
        return []
    flags = [0] * (max(keys) + 1)
    for k in keys:
        flags[k] = 1
    return flags


def hp_bar(bar_id, holder_id, y):
    """A hit-point bar (Hp_Bar = bar_id) in its holder (HPBAR_ACTIVE = holder_id)."""
    return {
        "id": holder_id,
        "name": "HPBAR",
        "position": [0, y],
        "children": [
            {"name": "Back", "components": [
                sprite("hpbar_back", [0.3, 0.045], 11, [0.1, 0.1, 0.1])]},
            {"id": bar_id, "name": "Bar", "components": [
                sprite("hpbar_fill", [0.3, 0.035], 12, [0.9, 0.15, 0.15])]},
        ],
    }


def body_settings(refs, die, bye, bar=False, bone=None):
    """An enemy's collider (1), body (2), bar (4 in 3, when `bar`), conditions and effects."""
    settings = {"ThisCollider": {"ref": 1}, "Sprite_This": [{"ref": 2}]}
    if bar:
        settings.update({"Hp_Bar": {"ref": 4}, "HPBAR_ACTIVE": {"ref": 3}})
    settings.update({"EF_CONDITION": refs, "FX_DIE": die})
    if bone:
        settings["FX_BONE"] = bone
    settings["FX_BYE"] = bye
    return settings


def boss_settings(key, refs, bone=None):
    """What every boss sets: its wait, immunities, body, conditions and effects."""
    settings = {"WaitMove_Time": WAIT_MOVE, "Immune": immune_list(BOSS_IMMUNE.get(key, []))}
    settings.update(body_settings(refs, "fx_boss_die", "fx_boss_bye", bone=bone))
    settings["FX_Ground_WAVE"] = "fx_ground_wave"
    return settings


def boss_object(name, key, scale, component, settings, halo, conds):
    """A boss: the horned "zN" face in a halo, its stomping walk shaking the ground."""
    return {
        "object": {
            "id": 1,
            "name": name,
            "tag": "ENEMY",
            "scale": [scale, scale],
            "components": [
                {"type": component, "settings": settings},
                {"type": "Collider", "settings": {"shape": "circle", "radius": 0.16}},
                # The stomping walk: its event shakes the ground through the relay.
                {"type": "Animator", "settings": {"controller": "boss_walk"}},
                {"type": "EB_GroundWave", "settings": {"SENDOB_ENEMY": {"ref": 1}}},
            ],
            "children": [
                {"name": "Halo", "components": [
                    sprite("z%d" % key, [BODY * 1.3, BODY * 1.3], 9, halo)]},
                {"id": 2, "name": "Body", "components": [sprite("z%d" % key, [BODY, BODY], 10)]},
            ] + conds,
        }
    }


def enemy_template(key, row):
    conds, refs = condition_visuals(10, -0.2)
    settings = {"WaitMove_Time": WAIT_MOVE, "Immune": immune_list(ENEMY_IMMUNE.get(key, []))}
    settings.update(body_settings(refs, "fx_enemy_die", "fx_enemy_bye", bar=True,
                                  bone="fx_enemy_bone"))
    return {
        "object": {
            "id": 1,
            "name": "Enemy_%d" % key,
            "tag": "ENEMY",
            "components": [
                {"type": "Enemy_Normal", "settings": settings},
                {"type": "Collider", "settings": {"shape": "circle", "radius": 0.14}},
            ],
            "children": [
                {"id": 2, "name": "Body", "components": [sprite("ss%d" % key, [BODY, BODY], 10)]},
                hp_bar(4, 3, 0.23),
            ] + conds,
        }
    }, row["E_NAME"]


def boss_template(key, row):
    conds, refs = condition_visuals(10, -0.32)
    scale = float(row["E_SCALE"])
    settings = boss_settings(key, refs, bone="fx_enemy_bone")
    return boss_object("Boss_%d" % key, key, scale, "Enemy_Normal_Boss", settings,
                       [1, 0.1, 0.1, 0.5], conds), row["E_NAME"]


def effect(name, what, burst, life, speed, size, colour, gravity=0.0):
    return {
        "object": {
            "name": name,
            "components": [
                {"type": "ParticleEmitter", "settings": {
                    "burst": burst, "lifetime": life, "speed": speed, "size": size,
                    "start_color": colour, "gravity": gravity, "sort_order": 20}},
                {"type": "Des_Second", "settings": {"DesTime": 1.2}},
            ],
        }
    }, what


EFFECTS = {
    "fx_enemy_die": effect("FX_Enemy_Die", "an ordinary enemy's death burst",
                           14, [0.3, 0.6], [0.4, 1.0], [0.08, 0], [1, 0.55, 0.2]),
    "fx_enemy_bone": effect("FX_Enemy_Bone", "bone debris", 8, [0.5, 0.9], [0.6, 1.2],
                            [0.05, 0.03], [0.92, 0.88, 0.78], 3.0),
    "fx_enemy_bye": effect("FX_Enemy_Bye", "the puff of an enemy leaving", 10, [0.4, 0.7],
                           [0.2, 0.5], [0.1, 0], [0.8, 0.8, 0.9, 0.8]),
    "fx_boss_die": effect("FX_Boss_Die", "a boss's death burst", 40, [0.5, 1.0], [0.5, 1.6],
                          [0.14, 0], [1, 0.3, 0.1]),
    "fx_boss_bye": effect("FX_Boss_Bye", "the smoke of an escaping boss", 30, [0.6, 1.0],
                          [0.2, 0.6], [0.18, 0], [0.5, 0.4, 0.6, 0.8]),
    "fx_ground_wave": effect("FX_Ground_Wave", "a boss's ground shock", 16, [0.3, 0.5],
                             [0.8, 1.2], [0.06, 0], [0.6, 0.5, 0.35]),
}


def clip(length, path, prop, keys, loop=False, events=None):
    """An animation clip of one track: `prop` of the child at `path` through `keys`."""
    out = {"loop": True} if loop else {}
    out.update({"length": length, "tracks": [{"path": path, "property": prop, "keys": keys}]})
    if events:
        out["events"] = events
    return out


BOSS_WALK = {
    "clips": {
        "walk": clip(1.2, "Body", "scale",
                     [[0, 1], [0.3, [1.05, 0.95]], [0.6, 1], [0.9, [0.96, 1.04]], [1.2, 1]],
                     loop=True, events=[{"time": 0.6, "message": "Send_Ground_Wave"}]),
    },
    "states": [{"name": "Walk", "clip": "walk"}],
}


def render(doc, comment, tool="make_enemy_templates.py"):
    """A generated file: its one-line comment naming the generator, then the JSON."""
    return "// %s (written by tools/tables/%s)\n%s\n" % (
        comment, tool, json.dumps(doc, indent=1, ensure_ascii=False))


def files():
    out = {}
    for key, row in read_keys("Zombie.csv", ["E_NAME", "E_SCALE"]):
        doc, name = enemy_template(key, row)
        out["enemy_%d.json" % key] = render(doc, "Lobby enemy %d, %s" % (key, name))
    for key, row in read_keys("Zombie_B.csv", ["E_NAME", "E_SCALE"]):
        doc, name = boss_template(key, row)
        out["boss_%d.json" % key] = render(doc, "Lobby boss %d, %s" % (key, name))
    for name, (doc, what) in EFFECTS.items():
        out[name + ".json"] = render(doc, "Effect: " + what)
    return out


def anim_files():
    return {"boss_walk.json": render(BOSS_WALK, "A lobby boss's stomping walk")}


def main():
    targets = [(TEMPLATES / n, t) for n, t in files().items()]
    targets += [(ROOT / "data" / "anims" / n, t) for n, t in anim_files().items()]
    return write_or_check(targets, sys.argv[1:])

if __name__ == "__main__":
    sys.exit(main())
