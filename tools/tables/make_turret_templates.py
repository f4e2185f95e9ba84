#!/usr/bin/env python3
"""Writes the turret templates from the turret table, and the projectiles they fire.

One template per key of data/tables/Turret.csv (turret_N.json, a Turret_Script with
its gun, barrels and detection circle), plus the projectile, hit-area, splitter,
muzzle-flash and field-edge templates the turrets and the fight use. The turret type
(TR_TYPE) picks the weapon:

  1 machine gun  plain bullet                     bim_bullet
  2 cannon       shell that explodes in an area    bim_shell -> bomb_area
  3 railgun      pass-through slug                 bim_rail
  4 tesla coil   a spread of three pellets         bim_pellets
  5 rocket pod   rocket that hits and splits       bim_rocket -> split_rocket -> bim_split

and the star (TR_STAR) the number of barrels and the plate's look: the base is the
turret's own "t_N" sprite on a ring of its star colour, the gun the "gun_T" sprite of
its type, and each projectile kind has its own bright "bim_" shape.

Run from the repository root:  tools/tables/make_turret_templates.py [--check]
With --check nothing is written; the exit status is 1 when a file would change.
"""

import json
import pathlib
import sys

from generated_files import read_table, write_or_check

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLES = ROOT / "data" / "tables"
TEMPLATES = ROOT / "data" / "templates"

# Barrels by star, for each type; the damage is split over them, so more barrels
# mean more shots, not more damage.
BARRELS = {
    1: [1, 2, 2, 3, 4],
    2: [1, 1, 2, 2, 3],
    3: [1, 1, 1, 2, 2],
    4: [1, 1, 2, 2, 3],
    5: [2, 2, 3, 4, 4],
}
# Star ring colours: grey, green, blue, purple, gold.
STAR_COLOURS = {
    1: [0.72, 0.74, 0.78],
    2: [0.35, 0.85, 0.4],
    3: [0.3, 0.6, 1.0],
    4: [0.75, 0.4, 1.0],
    5: [1.0, 0.78, 0.2],
}
WEAPON = {1: "bim_bullet", 2: "bim_shell", 3: "bim_rail", 4: "bim_pellets", 5: "bim_rocket"}
MUZZLE_COLOURS = {
    1: [1.0, 0.9, 0.45],
    2: [1.0, 0.6, 0.25],
    3: [0.55, 0.9, 1.0],
    4: [0.6, 0.7, 1.0],
    5: [1.0, 0.5, 0.3],
}
BARREL_GAP = 0.05
BARREL_LENGTH = 0.16
PLATE = 0.3
TAP_RADIUS = 0.15

# The field the main scene's camera shows (centre and half sizes), and the edge
# boxes just outside it that remove the shots leaving it.
FIELD_Y = 0.9
FIELD_HALF_W = 1.35
FIELD_HALF_H = 2.4
EDGE = 0.5


def sprite(name, size, order, color=None):
    settings = {"sprite": name, "size": size, "sort_order": order}
    if color:
        settings["color"] = color
    return {"type": "SpriteRenderer", "settings": settings}


# Trigger layers: what each kind of the fight's colliders pairs with. Shots look for
# enemies and the field's edges, blast areas and detection circles for enemies, and a
# turret's own circle is only tapped (a point query, which every layer answers); none
# of them ever needs another of its kind. Each also meets "default", the layer of
# every collider not named here, so nothing else stops meeting them. Enemies are
# "enemy" (make_enemy_templates.py), meeting shots, areas and detection circles.
LAYERS = {
    "shot": ["enemy", "edge", "default"],
    "area": ["enemy", "default"],
    "detect": ["enemy", "default"],
    "turret": ["default"],
    "edge": ["shot", "default"],
}


def layered(collider, layer):
    if layer:
        collider["settings"]["layer"] = layer
        collider["settings"]["meets"] = LAYERS[layer]
    return collider


def circle(radius, enabled=True, layer=None):
    c = layered({"type": "Collider", "settings": {"shape": "circle", "radius": radius}}, layer)
    if not enabled:
        c["enabled"] = False
    return c


def box(w, h, layer=None):
    return layered({"type": "Collider", "settings": {"shape": "box", "size": [w, h]}}, layer)


def body():
    # Projectiles fly straight: no gravity, no drag; Speed is the push, mass 1.
    return {"type": "Body2D", "settings": {"gravity_scale": 0, "mass": 1}}


def lifetime(seconds):
    return {"type": "Des_Second", "settings": {"DesTime": seconds}}


def read_turrets():
    return [(int(r["TR_INDEX"]), r["TR_NAME"], int(r["TR_STAR"]), int(r["TR_TYPE"]))
            for r in read_table(TABLES / "Turret.csv")]


def turret_template(key, name, star, kind):
    kind = kind if kind in WEAPON else 1
    star = min(max(star, 1), 5)
    barrels = BARRELS[kind][star - 1]
    barrel_ids = list(range(10, 10 + barrels))
    children_of_gun = []
    for i, bid in enumerate(barrel_ids):
        x = round((i - (barrels - 1) / 2.0) * BARREL_GAP, 3)
        children_of_gun.append({"id": bid, "name": "POS_BIM_%d" % i, "position": [x, BARREL_LENGTH]})
    doc = {
        "object": {
            "id": 1,
            "name": "Turret_%d" % key,
            "tag": "TURRET",
            "components": [
                {
                    "type": "Turret_Script",
                    "settings": {
                        "NUM_WEAPON": kind,
                        "OB_ROTATION": {"ref": 3},
                        "OB_COLLIDEROB": {"ref": 4},
                        "BIM": WEAPON[kind],
                        "POS_BIM": [{"ref": b} for b in barrel_ids],
                        "FX_MUZZLE": "fx_muzzle_%d" % kind,
                    },
                },
                circle(TAP_RADIUS, layer="turret"),
            ],
            "children": [
                {
                    "name": "Ring",
                    "components": [sprite("turret_ring", [PLATE + 0.06, PLATE + 0.06], 11,
                                          STAR_COLOURS[star])],
                },
                {"name": "Plate", "components": [sprite("t_%d" % key, [PLATE, PLATE], 12)]},
                {
                    "id": 3,
                    "name": "Gun",
                    "components": [sprite("gun_%d" % kind, [0.2, 0.3], 13)],
                    "children": children_of_gun,
                },
                {
                    "id": 4,
                    "name": "Detect",
                    "scale": [0, 0],
                    "components": [
                        {
                            "type": "Turret_Collider",
                            "settings": {"Main_Ob": {"ref": 1}, "Collider_2d": {"ref": 4}},
                        },
                        circle(1.0, layer="detect"),
                    ],
                },
            ],
        }
    }
    return doc, "%s, star %d, type %d, %d barrel%s" % (
        name, star, kind, barrels, "" if barrels == 1 else "s")


def bullet(name, sprite_name, size, radius, speed, **flags):
    settings = {"Speed": speed, "rg": {"ref": 1}}
    for k in ("Pass", "Explosion", "DivShot", "Ef_On_Enemy"):
        if flags.get(k):
            settings[k] = True
    if flags.get("FX_HIT"):
        settings["FX_HIT"] = flags["FX_HIT"]
    return {
        "id": 1,
        "name": name,
        "components": [
            {"type": "Attack_Trigger", "settings": settings},
            body(),
            circle(radius, layer="shot"),
            sprite(sprite_name, size, 30),
        ],
    }


def pellets():
    spread = [-14, 0, 14]
    kids = []
    for i, turn in enumerate(spread):
        kid = bullet("Pellet_%d" % i, "bim_4", [0.07, 0.07], 0.04, 5.0, FX_HIT="fx_bullet_hit")
        kid["id"] = 10 + i
        kid["rotation"] = turn
        kid["components"][0]["settings"]["rg"] = {"ref": 10 + i}
        kids.append(kid)
    return {
        "object": {
            "name": "Bim_Pellets",
            "components": [
                {"type": "Bim_Shotgun",
                 "settings": {"Des_Time": 3, "Bim_ob": [{"ref": 10 + i} for i in range(len(spread))]}}
            ],
            "children": kids,
        }
    }


def hit_burst(name, colour, count):
    return {
        "object": {
            "name": name,
            "components": [
                {
                    "type": "ParticleEmitter",
                    "settings": {
                        "burst": count,
                        "lifetime": [0.08, 0.2],
                        "speed": [0.5, 1.5],
                        "size": [0.06, 0],
                        "start_color": colour,
                        "additive": True,
                        "sort_order": 32,
                    },
                },
                lifetime(0.25),
            ],
        }
    }


def muzzle(kind):
    return {
        "object": {
            "name": "FX_Muzzle_%d" % kind,
            "components": [
                {
                    "type": "ParticleEmitter",
                    "settings": {
                        "burst": 6,
                        "lifetime": [0.05, 0.12],
                        "speed": [0.6, 1.4],
                        "angle": 90,
                        "spread": 50,
                        "size": [0.07, 0],
                        "start_color": MUZZLE_COLOURS[kind],
                        "additive": True,
                        "sort_order": 31,
                    },
                },
                sprite("bim_flash", [0.12, 0.12], 31, MUZZLE_COLOURS[kind] + [0.9]),
                lifetime(0.12),
            ],
        }
    }


def bomb_area():
    return {
        "object": {
            "id": 1,
            "name": "Bomb_Area",
            "components": [
                {"type": "Bomb_Trigger", "settings": {"C_Destime": 0.5, "Collider_": {"ref": 1}}},
                circle(0.3, enabled=False, layer="area"),
                {
                    "type": "ParticleEmitter",
                    "settings": {
                        "burst": 18,
                        "lifetime": [0.2, 0.45],
                        "speed": [0.4, 1.2],
                        "size": [0.12, 0],
                        "start_color": [1.0, 0.55, 0.2],
                        "additive": True,
                        "sort_order": 32,
                    },
                },
                sprite("bim_blast", [0.6, 0.6], 29, [1.0, 0.6, 0.25, 0.55]),
            ],
        }
    }


def split_rocket():
    return {
        "object": {
            "name": "Split_Rocket",
            "components": [
                {"type": "Bomb_Trigger_Moreshot", "settings": {"OB_BIM": "bim_split", "Number": 4}},
            ],
        }
    }


def edge_box(name, x, y, w, h):
    return {"name": name, "tag": "DESBOX", "position": [x, y], "components": [box(w, h, layer="edge")]}


def field_edges():
    w = FIELD_HALF_W * 2 + EDGE * 2
    h = FIELD_HALF_H * 2 + EDGE * 2
    return {
        "object": {
            "name": "Field_Edges",
            "children": [
                edge_box("Edge_Left", -FIELD_HALF_W - EDGE / 2, FIELD_Y, EDGE, h),
                edge_box("Edge_Right", FIELD_HALF_W + EDGE / 2, FIELD_Y, EDGE, h),
                edge_box("Edge_Top", 0, FIELD_Y + FIELD_HALF_H + EDGE / 2, w, EDGE),
                edge_box("Edge_Bottom", 0, FIELD_Y - FIELD_HALF_H - EDGE / 2, w, EDGE),
            ],
        }
    }


def car_fense():
    # The defended line of the mode battle: a wide bar the enemy attacks strike.
    return {
        "object": {
            "name": "CarFense",
            "tag": "CARFENSE",
            "components": [box(FIELD_HALF_W * 2, 0.3),
                           sprite("car_fense", [FIELD_HALF_W * 2, 0.3], 5, [0.55, 0.5, 0.45, 0.8])],
        }
    }


def zombie_attack(name, melee, speed, sprite_name):
    return {
        "object": {
            "id": 1,
            "name": name,
            "components": [
                {
                    "type": "Attack_Zombie",
                    "settings": {"FX_HIT": "fx_line_hit", "Melee": melee, "Speed": speed,
                                 "rg": {"ref": 1}, "this_collider": {"ref": 1}},
                },
                body(),
                circle(0.12),
                sprite(sprite_name, [0.16, 0.16], 28),
                lifetime(4),
            ],
        }
    }


def render(doc, comment):
    return "// %s (written by tools/tables/make_turret_templates.py)\n%s\n" % (
        comment, json.dumps(doc, indent=1, ensure_ascii=False))


def projectiles():
    return {
        "bim_bullet": ({"object": bullet("Bim_Bullet", "bim_1", [0.06, 0.12], 0.04, 6.0,
                                         FX_HIT="fx_bullet_hit")},
                       "machine-gun bullet, plain"),
        "bim_shell": ({"object": bullet("Bim_Shell", "bim_2", [0.1, 0.1], 0.05, 4.0,
                                        Explosion=True, FX_HIT="bomb_area")},
                      "cannon shell, explodes into bomb_area"),
        "bim_rail": ({"object": bullet("Bim_Rail", "bim_3", [0.05, 0.22], 0.04, 8.0, Pass=True,
                                       Ef_On_Enemy=True, FX_HIT="fx_rail_hit")},
                     "railgun slug, passes through every enemy it crosses"),
        "bim_rocket": ({"object": bullet("Bim_Rocket", "bim_5", [0.08, 0.16], 0.05, 4.5,
                                         DivShot=True, FX_HIT="split_rocket")},
                       "rocket, hits and splits into split_rocket"),
        "bim_split": ({"object": bullet("Bim_Split", "bim_6", [0.06, 0.06], 0.035, 3.5,
                                        FX_HIT="fx_bullet_hit")},
                      "rocket splinter, plain"),
        "fx_bullet_hit": (hit_burst("FX_Bullet_Hit", [1.0, 0.85, 0.4], 5),
                          "a bullet's hit sparks"),
        "fx_rail_hit": (hit_burst("FX_Rail_Hit", [0.55, 0.9, 1.0], 8),
                        "a railgun slug's sparks, at the enemy"),
        "bim_pellets": (pellets(), "tesla spread: three pellets share the damage"),
        "bomb_area": (bomb_area(), "cannon blast area, live for 0.5 s"),
        "split_rocket": (split_rocket(), "rocket splitter, four splinters"),
        "fx_line_hit": (hit_burst("FX_Line_Hit", [0.9, 0.3, 0.25], 10),
                        "an enemy attack striking the line"),
        "field_edges": (field_edges(), "the boxes around the field that remove shots (DESBOX)"),
        "car_fense": (car_fense(), "the defended line of the mode battle (CARFENSE)"),
        "zombie_attack_melee": (zombie_attack("Zombie_Attack_Melee", True, 1.0, "bim_claw"),
                                "an enemy's blow at the line, where it stands"),
        "zombie_attack_shot": (zombie_attack("Zombie_Attack_Shot", False, 2.5, "bim_spit"),
                               "an enemy's shot flying at the line"),
    }


def files():
    out = {}
    for key, name, star, kind in read_turrets():
        doc, what = turret_template(key, name, star, kind)
        out["turret_%d.json" % key] = render(doc, "Turret %d, %s" % (key, what))
    for name, (doc, what) in projectiles().items():
        out[name + ".json"] = render(doc, what[0].upper() + what[1:])
    for kind in sorted(MUZZLE_COLOURS):
        out["fx_muzzle_%d.json" % kind] = render(muzzle(kind), "Muzzle flash of turret type %d" % kind)
    return out


def main():
    return write_or_check([(TEMPLATES / n, t) for n, t in files().items()], sys.argv[1:])

if __name__ == "__main__":
    sys.exit(main())
