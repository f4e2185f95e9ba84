#!/usr/bin/env python3
"""Writes the three text tables of Brimhold from the sources in tools/tables/texts/.

    tools/tables/make_text_tables.py            write the tables and text_ids.md
    tools/tables/make_text_tables.py --check    check sources and written tables, write nothing
    ... --off KO,JP                             languages whose switch is off (may be empty)

Outputs (all generated, all committed):
    data/tables/Language.csv    language texts     (GetLanguageData)
    data/tables/Language_2.csv  information texts  (GetLanguageData_2)
    data/tables/Name.csv        data texts: names of turrets, collections, battle cars and
                                enemies (GetCsv_Name)
    tools/tables/text_ids.md    every id with its meaning, for scene files

Sources (TSV: one row per id, a column per language, tab separated, UTF-8):
    texts/language.tsv       id, note, EN..GE
    texts/information.tsv    id, note, EN..GE
    texts/names.tsv          id, note, EN..GE   (collections 301.., cars 401.., zombies 501.., bosses 601..)
    texts/turret_names.tsv   type, star, variant, EN..GE (a name pool per turret type and star)

Table format the game's reader needs: a header line; lines split at LF only; fields
split at every comma with no quoting; so no text may hold a comma, a CR or an LF, the
file must not end in a line feed, and no line may be blank.

Turret names are keyed by turret index. The index, type and star of every turret come
from data/tables/Turret.csv when it exists (columns 0, 5 and 3), and the n-th turret of
a (type, star) takes variant n of that pool. Collection, car, zombie and boss name ids
come from column 2 of data/tables/Turret_Collect.csv, Battlecar.csv, Zombie.csv and
Zombie_B.csv; entity k takes row base + k of texts/names.tsv (see NAMED_ENTITIES).

Python 3 standard library only. Output is deterministic.
"""

import argparse
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TEXTS = os.path.join(ROOT, "tools", "tables", "texts")
TABLES = os.path.join(ROOT, "data", "tables")
IDS_DOC = os.path.join(ROOT, "tools", "tables", "text_ids.md")

# Column order of the three text tables (column 0 is the id).
LANGS = ["EN", "KO", "JP", "CN", "TI", "IN", "RU", "VI", "PO", "GE"]
LANG_NAMES = {
    "EN": "English", "KO": "Korean", "JP": "Japanese", "CN": "Chinese (simplified)",
    "TI": "Thai", "IN": "Indonesian", "RU": "Russian", "VI": "Vietnamese",
    "PO": "Portuguese", "GE": "German",
}

# Ids that the game's rules look up by number (fixed, not ours to move).
FIXED_LANGUAGE_IDS = sorted(
    [15, 16, 19, 23, 41, 42, 43, 44, 45, 46, 61, 72, 73, 78, 79, 80, 86, 87,
     111, 112, 113, 114, 115, 131, 163, 165, 169, 196, 230, 231, 266, 268, 269, 274,
     346, 347, 352, 365, 370, 371, 372, 373, 374, 383, 384, 404, 406, 407, 479, 485,
     511, 513]
    + list(range(410, 426)) + list(range(437, 442)) + list(range(445, 465)))
FIXED_INFORMATION_IDS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 110, 196]

# Ranges the project allocates for scene labels (see text_ids.md).
SCENE_ID_FIRST = 1000
SCENE_ID_LAST = 1999

# Name sources of the data-text table besides turrets: (kind, numeric table, row base,
# count). Entity k of a kind takes the names.tsv row base + k; its name id is the one
# the numeric table names in column 2 (base + k when that table is not there yet).
# Collections and cars must be exactly 1..count; enemy names are not read by any rule
# but are kept so a later screen can show them.
NAMED_ENTITIES = [
    ("collection", "Turret_Collect.csv", 300, 20, True),
    ("battle car", "Battlecar.csv", 400, 17, True),
    ("zombie", "Zombie.csv", 500, 12, False),
    ("boss", "Zombie_B.csv", 600, 10, False),
]
DEFAULT_TURRET_COUNT = 50                        # used only while Turret.csv is missing

# Blocks of the scene-label range, for text_ids.md.
SCENE_BLOCKS = [
    ("Language", "1000..1039", "bottom menu, common buttons, currencies, exit question, lobby captions"),
    ("Language", "1040..1065", "turret page: tabs, card buttons, stat captions, bag, draw rates, stars, crafting"),
    ("Language", "1070..1079", "turret book and collections"),
    ("Language", "1090..1119", "upgrade page: tabs, buttons, the 20 upgrade items (gold 1100..1104, red gem 1105..1110, gem 1111..1115, purple 1116..1119)"),
    ("Language", "1120..1135", "runes page and battle cars"),
    ("Language", "1140..1148", "information page"),
    ("Language", "1160..1169", "mode entry: stage cards and tickets"),
    ("Language", "1180..1190", "popups, guides, comic tutorial"),
    ("Language", "1200..1212", "stone refining and material names"),
    ("Language", "1220..1249", "option page (1240..1249: language names, each in its own language)"),
    ("Language", "1250..1299", "shop: tabs, packs, goal packs, timed slots, draws (1290..1299: draw results), tickets, auto battle"),
    ("Language", "1300..1317", "mode battle scene and boss banners"),
    ("Language", "1330..1333", "quest page"),
    ("Language", "1340..1343", "return reward and its scene"),
    ("Language", "1350..1351", "consent screen"),
    ("Language", "1360..1379", "logo, comic pages and loading scenes"),
    ("Language", "1440..1459", "main scene fight controls (zoom buttons, tap hint, skill ready)"),
    ("Language", "1460..1469", "lobby panels: tab captions no other block holds"),
    ("Language_2", "1000..1007", "guide popups 0..7"),
    ("Language_2", "1008..1011", "comic tutorial pages"),
    ("Language_2", "1012..1029", "longer descriptions (exit question, return, break, plus, packs, tickets, consent, battle end)"),
    ("Language_2", "1030..1034", "first screen: what became of the stored progress (kept aside, read in part, file moved aside, not copied, file moved aside with what read)"),
    ("Language_2", "1040..1049", "start screen messages"),
]

OUTPUTS = [
    ("Language", "Language.csv"),
    ("Language_2", "Language_2.csv"),
    ("Name", "Name.csv"),
]

COLOUR_CODE = re.compile(r"\[(?:[0-9A-Fa-f]{6}|-)\]")
# Codes of the widget toolkit that a bracketed text 110 must not look like.
TOOLKIT_CODE = re.compile(r"^(?:[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8}|-|/?(?:b|i|u|s|c|t|sub|sup)|/?url.*)$")


class Problems:
    """Collects problems as 'table, row, column: message' lines."""

    def __init__(self):
        self.lines = []

    def add(self, table, row, column, message):
        self.lines.append("%s, row %s, column %s: %s" % (table, row, column, message))

    def __bool__(self):
        return bool(self.lines)


# ---------------------------------------------------------------- reading sources

def read_tsv(path, key_columns, problems):
    """Returns a list of (line number, key tuple, note or None, {lang: text})."""
    name = os.path.relpath(path, ROOT)
    rows = []
    try:
        with open(path, "rb") as handle:
            raw = handle.read()
    except OSError as error:
        problems.add(name, "-", "-", "cannot read: %s" % error)
        return rows
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as error:
        problems.add(name, "-", "-", "not valid UTF-8 at byte %d" % error.start)
        return rows
    if "\r" in text:
        problems.add(name, "-", "-", "carriage return in the source")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines:
        problems.add(name, "-", "-", "empty source")
        return rows
    header = lines[0].split("\t")
    expected = key_columns + LANGS
    if header != expected:
        problems.add(name, 1, "-", "header must be %s" % "\\t".join(expected))
        return rows
    width = len(expected)
    for number, line in enumerate(lines[1:], start=2):
        if line.strip() == "" or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != width:
            problems.add(name, number, "-", "%d fields, expected %d" % (len(fields), width))
            continue
        keys = fields[:len(key_columns)]
        texts = dict(zip(LANGS, fields[len(key_columns):]))
        rows.append((number, keys, texts))
    return rows


def int_or_problem(value, name, number, column, problems):
    try:
        return int(value)
    except ValueError:
        problems.add(name, number, column, "not a whole number: %r" % value)
        return None


def read_id_rows(file_name, problems):
    """Rows of language.tsv, information.tsv, names.tsv: {id: (note, texts)}."""
    path = os.path.join(TEXTS, file_name)
    name = os.path.relpath(path, ROOT)
    result = {}
    for number, keys, texts in read_tsv(path, ["id", "note"], problems):
        text_id = int_or_problem(keys[0], name, number, "id", problems)
        if text_id is None:
            continue
        if text_id in result:
            problems.add(name, number, "id", "id %d given twice" % text_id)
            continue
        if keys[1].strip() == "":
            problems.add(name, number, "note", "id %d has no note" % text_id)
        result[text_id] = (keys[1], texts, number)
    return result


def read_turret_pool(problems):
    """{(type, star): [(variant, texts, line)] sorted by variant}."""
    path = os.path.join(TEXTS, "turret_names.tsv")
    name = os.path.relpath(path, ROOT)
    pool = {}
    seen = set()
    for number, keys, texts in read_tsv(path, ["type", "star", "variant"], problems):
        values = [int_or_problem(v, name, number, c, problems)
                  for v, c in zip(keys, ["type", "star", "variant"])]
        if None in values:
            continue
        if tuple(values) in seen:
            problems.add(name, number, "variant", "type %d star %d variant %d given twice" % tuple(values))
            continue
        seen.add(tuple(values))
        pool.setdefault((values[0], values[1]), []).append((values[2], texts, number))
    for key in pool:
        pool[key].sort(key=lambda item: item[0])
    return pool


# ---------------------------------------------------------------- numeric tables

def read_numeric_table(file_name, columns, problems):
    """Reads key and the named int columns of a shipped numeric table, if present.

    Returns None when the table does not exist yet."""
    path = os.path.join(TABLES, file_name)
    if not os.path.exists(path):
        return None
    name = os.path.relpath(path, ROOT)
    with open(path, "rb") as handle:
        text = handle.read().decode("utf-8", errors="replace")
    lines = text.split("\n")[1:]
    rows = []
    for number, line in enumerate(lines, start=2):
        if line == "":
            problems.add(name, number, "-", "blank line (the reader stops here)")
            continue
        fields = line.split(",")
        if len(fields) <= max(columns):
            problems.add(name, number, "-", "too few fields")
            continue
        try:
            rows.append([int(fields[0])] + [int(fields[c]) for c in columns])
        except ValueError:
            problems.add(name, number, "-", "not a whole number where one is needed")
    return rows


def turret_layout(problems):
    """[(index, type, star)] for every turret, and where it came from."""
    rows = read_numeric_table("Turret.csv", [2, 3, 5], problems)
    if rows is None:
        layout = []
        for index in range(1, DEFAULT_TURRET_COUNT + 1):
            star = min(5, (index - 1) // 10 + 1)
            turret_type = (index - 1) % 5 + 1
            layout.append((index, turret_type, star))
        return layout, "default layout (data/tables/Turret.csv not found)"
    layout = []
    for index, name_id, star, turret_type in rows:
        if name_id != index:
            problems.add("data/tables/Turret.csv", "key %d" % index, "TR_NAME_INT",
                         "is %d; the popups look names up by turret index, so it must equal the key" % name_id)
        # Types other than 2..5 show the type-1 text, so they take type-1 names.
        layout.append((index, turret_type if 2 <= turret_type <= 5 else 1, star))
    layout.sort()
    return layout, "data/tables/Turret.csv"


def name_ids(file_name, base, count, problems):
    rows = read_numeric_table(file_name, [2], problems)
    if rows is None:
        return ([(key, base + key) for key in range(1, count + 1)],
                "default ids %d..%d (data/tables/%s not found)" % (base + 1, base + count, file_name))
    rows.sort()
    return [(key, name_id) for key, name_id in rows], "data/tables/" + file_name


# ---------------------------------------------------------------- text checks

def check_text(table, row, lang, text, off, problems, bracket_wrapped=False):
    if text == "":
        if lang not in off:
            problems.add(table, row, lang, "empty cell in a switched-on language")
        return
    if "," in text:
        problems.add(table, row, lang, "ASCII comma (the reader splits fields at commas)")
    for bad, what in (("\r", "carriage return"), ("\n", "line feed"), ("\t", "tab")):
        if bad in text:
            problems.add(table, row, lang, what)
    if text != text.strip():
        problems.add(table, row, lang, "leading or trailing blank")
    if re.search(r"\{\d*\}", text):
        problems.add(table, row, lang, "placeholder %s: no rule substitutes values into table texts"
                     % re.search(r"\{\d*\}", text).group(0))
    if any(0xD800 <= ord(c) <= 0xDFFF for c in text):
        problems.add(table, row, lang, "lone surrogate (not valid UTF-8)")
    # Colour codes: only [rrggbb] and [-], and every [rrggbb] closed by [-].
    depth = 0
    position = 0
    while True:
        start = text.find("[", position)
        if start < 0:
            break
        match = COLOUR_CODE.match(text, start)
        if not match:
            problems.add(table, row, lang, "bracket that is not a colour code at %d" % start)
            position = start + 1
            continue
        if match.group(0) == "[-]":
            depth -= 1
            if depth < 0:
                problems.add(table, row, lang, "[-] without an open colour code")
                depth = 0
        else:
            depth += 1
        position = match.end()
    if depth != 0:
        problems.add(table, row, lang, "colour code not closed by [-]")
    if "]" in COLOUR_CODE.sub("", text):
        problems.add(table, row, lang, "stray ']'")
    if bracket_wrapped and TOOLKIT_CODE.match(text):
        problems.add(table, row, lang, "shown as '[' + text + ']', which would read as a toolkit code")


# ---------------------------------------------------------------- building

def build(off, problems):
    """Returns ({table: {id: [texts]}}, id documentation lines, notes)."""
    language = read_id_rows("language.tsv", problems)
    information = read_id_rows("information.tsv", problems)
    names = read_id_rows("names.tsv", problems)
    pool = read_turret_pool(problems)
    notes = []

    tables = {"Language": {}, "Language_2": {}, "Name": {}}
    docs = {"Language": [], "Language_2": [], "Name": []}

    for table, rows, fixed, source in (
            ("Language", language, FIXED_LANGUAGE_IDS, "texts/language.tsv"),
            ("Language_2", information, FIXED_INFORMATION_IDS, "texts/information.tsv")):
        for text_id in fixed:
            if text_id not in rows:
                problems.add(source, "-", "id", "fixed id %d is missing" % text_id)
        for text_id in sorted(rows):
            note, texts, line = rows[text_id]
            if text_id not in fixed and not SCENE_ID_FIRST <= text_id <= SCENE_ID_LAST:
                problems.add(source, line, "id",
                             "id %d is neither a fixed id nor in the scene range %d..%d"
                             % (text_id, SCENE_ID_FIRST, SCENE_ID_LAST))
            for lang in LANGS:
                check_text(source, "%d (id %d)" % (line, text_id), lang, texts[lang], off, problems,
                           bracket_wrapped=(table == "Language_2" and text_id == 110))
            tables[table][text_id] = [texts[lang] for lang in LANGS]
            docs[table].append((text_id, "fixed" if text_id in fixed else "ours", note, texts["EN"]))

    # Information text 196 is also read through the language table by the shop; keep them equal.
    if 196 in language and 196 in information and language[196][1] != information[196][1]:
        problems.add("texts/language.tsv", language[196][2], "-",
                     "id 196 must equal information text 196 (the shop reads either)")

    # Collection, car and enemy names.
    for kind, file_name, base, count, exact in NAMED_ENTITIES:
        pairs, origin = name_ids(file_name, base, count, problems)
        notes.append("%s name ids from %s" % (kind, origin))
        keys = [key for key, _ in pairs]
        if exact and keys != list(range(1, count + 1)):
            problems.add("data/tables/" + file_name, "-", "key", "keys must be 1..%d" % count)
        for key, name_id in pairs:
            source_id = base + key
            if not 1 <= key < 100 or source_id not in names:
                problems.add("texts/names.tsv", "-", "id", "no name for %s %d (row %d)" % (kind, key, source_id))
                continue
            note, texts, line = names[source_id]
            for lang in LANGS:
                check_text("texts/names.tsv", "%d (id %d)" % (line, source_id), lang, texts[lang], off, problems)
            if name_id in tables["Name"]:
                problems.add("data/tables/" + file_name, "key %d" % key, "name id",
                             "name id %d is used twice" % name_id)
                continue
            tables["Name"][name_id] = [texts[lang] for lang in LANGS]
            docs["Name"].append((name_id, "ours", "%s %d name%s" % (kind.capitalize(), key,
                                 "" if exact else " (not read by any rule yet)"), texts["EN"]))

    # Turret names from the pool.
    layout, origin = turret_layout(problems)
    notes.append("turret layout from %s: %d turrets" % (origin, len(layout)))
    used = {}
    for index, turret_type, star in layout:
        variants = pool.get((turret_type, star), [])
        n = used.get((turret_type, star), 0)
        used[(turret_type, star)] = n + 1
        if n >= len(variants):
            problems.add("texts/turret_names.tsv", "-", "variant",
                         "turret %d (type %d star %d) needs variant %d; the pool has %d"
                         % (index, turret_type, star, n + 1, len(variants)))
            continue
        variant, texts, line = variants[n]
        for lang in LANGS:
            check_text("texts/turret_names.tsv", "%d (type %d star %d variant %d)"
                       % (line, turret_type, star, variant), lang, texts[lang], off, problems)
        if index in tables["Name"]:
            problems.add("data/tables/Turret.csv", "key %d" % index, "TR_NAME_INT",
                         "turret name id %d collides with a collection or car name id" % index)
            continue
        tables["Name"][index] = [texts[lang] for lang in LANGS]
        docs["Name"].append((index, "ours", "Turret %d name (%d star, type %d)" % (index, star, turret_type),
                             texts["EN"]))
    return tables, docs, notes


def render_table(rows):
    lines = ["ID," + ",".join(LANGS)]
    for text_id in sorted(rows):
        lines.append(",".join([str(text_id)] + rows[text_id]))
    return "\n".join(lines)   # no line feed after the last record


def render_docs(docs, notes):
    out = []
    out.append("# Text ids of the three text tables")
    out.append("")
    out.append("Generated by `tools/tables/make_text_tables.py` from `tools/tables/texts/*.tsv`; "
               "edit the sources and run the script, not this file.")
    out.append("")
    out.append("- `Language` = `data/tables/Language.csv`, language texts (`GetLanguageData`; "
               "label components `Language_Set_Csv`, `Language_Set_Csv_InGame`, `Set_Csv_Added`, "
               "`Language_Set_Csv_mix`).")
    out.append("- `Language_2` = `data/tables/Language_2.csv`, information texts (`GetLanguageData_2`; "
               "label components `Language_Set_Csv2`, `Language_Csv_Data`).")
    out.append("- `Name` = `data/tables/Name.csv`, data texts (`GetCsv_Name`): turret names keyed by "
               "turret index, then collection, battle-car and enemy names.")
    out.append("- Columns: " + ", ".join("%s %s" % (lang, LANG_NAMES[lang]) for lang in LANGS) + ".")
    out.append("- \"fixed\": the game's rules look the id up by number. \"ours\": allocated by the "
               "project for scene labels (%d..%d in both the language and the information table), "
               "or name ids chosen by the numeric tables." % (SCENE_ID_FIRST, SCENE_ID_LAST))
    out.append("- Texts carry no leading or trailing blank; the program or the label adds blanks "
               "(for example `Set_Csv_Added` with `FOR`/`BAC`).")
    out.append("")
    out.append("Scene-label blocks (ids we allocated; free ids inside a block are spare):")
    out.append("")
    out.append("| Table | Ids | Screen |")
    out.append("|---|---|---|")
    for table, ids, screen in SCENE_BLOCKS:
        out.append("| %s | %s | %s |" % (table, ids, screen))
    out.append("")
    for note in notes:
        out.append("- " + note[0].upper() + note[1:] + ".")
    for table, title in (("Language", "Language texts (`Language`)"),
                         ("Language_2", "Information texts (`Language_2`)"),
                         ("Name", "Data texts (`Name`)")):
        out.append("")
        out.append("## " + title)
        out.append("")
        out.append("| Id | Kind | Meaning | English |")
        out.append("|---|---|---|---|")
        for text_id, kind, note, english in sorted(docs[table]):
            out.append("| %d | %s | %s | %s |" % (text_id, kind, note.replace("|", "/"), english.replace("|", "/")))
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------- checking written tables

def check_written(table, path, expected_ids, off, problems):
    name = os.path.relpath(path, ROOT)
    try:
        with open(path, "rb") as handle:
            raw = handle.read()
    except OSError:
        problems.add(name, "-", "-", "missing; run tools/tables/make_text_tables.py")
        return None
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as error:
        problems.add(name, "-", "-", "not valid UTF-8 at byte %d" % error.start)
        return None
    if text.startswith("\ufeff"):
        problems.add(name, 1, "-", "byte-order mark")
    if text.endswith("\n"):
        problems.add(name, "last", "-", "file ends in a line feed (the reader reads a blank line)")
    lines = text.split("\n")
    seen = set()
    for number, line in enumerate(lines[1:], start=2):
        if line == "":
            problems.add(name, number, "-", "blank line")
            continue
        if "\r" in line:
            problems.add(name, number, "-", "carriage return")
        fields = line.split(",")
        if len(fields) != 1 + len(LANGS):
            problems.add(name, number, "-", "%d fields, expected %d (a comma in a text?)"
                         % (len(fields), 1 + len(LANGS)))
            continue
        try:
            text_id = int(fields[0])
        except ValueError:
            problems.add(name, number, "ID", "id is not a whole number")
            continue
        if text_id in seen:
            problems.add(name, number, "ID", "id %d given twice" % text_id)
        seen.add(text_id)
        for lang, cell in zip(LANGS, fields[1:]):
            check_text(name, "%d (id %d)" % (number, text_id), lang, cell, off, problems,
                       bracket_wrapped=(table == "Language_2" and text_id == 110))
    for text_id in sorted(set(expected_ids) - seen):
        problems.add(name, "-", "ID", "id %d is missing" % text_id)
    return text


def main():
    parser = argparse.ArgumentParser(description="Write or check Brimhold's three text tables.")
    parser.add_argument("--check", action="store_true",
                        help="check the sources and the written tables; write nothing")
    parser.add_argument("--off", default="",
                        help="comma-separated language columns whose switch is off (their cells may be empty)")
    args = parser.parse_args()
    off = set(filter(None, (code.strip().upper() for code in args.off.split(","))))
    unknown = off - set(LANGS) - {"EN"}
    if "EN" in off or unknown:
        parser.error("--off takes codes of %s (EN is always on)" % ",".join(LANGS[1:]))

    problems = Problems()
    tables, docs, notes = build(off, problems)
    rendered = {table: render_table(tables[table]) for table, _ in OUTPUTS}
    doc_text = render_docs(docs, notes)

    if args.check:
        for table, file_name in OUTPUTS:
            path = os.path.join(TABLES, file_name)
            written = check_written(table, path, tables[table].keys(), off, problems)
            if written is not None and written != rendered[table]:
                problems.add(os.path.relpath(path, ROOT), "-", "-",
                             "differs from the sources; run tools/tables/make_text_tables.py")
        try:
            with open(IDS_DOC, encoding="utf-8") as handle:
                if handle.read() != doc_text:
                    problems.add("tools/tables/text_ids.md", "-", "-", "out of date; run the script")
        except OSError:
            problems.add("tools/tables/text_ids.md", "-", "-", "missing; run the script")
    else:
        if problems:
            for line in problems.lines:
                print(line, file=sys.stderr)
            print("%d problem(s); nothing written" % len(problems.lines), file=sys.stderr)
            return 1
        os.makedirs(TABLES, exist_ok=True)
        for table, file_name in OUTPUTS:
            with open(os.path.join(TABLES, file_name), "w", encoding="utf-8", newline="") as handle:
                handle.write(rendered[table])
        with open(IDS_DOC, "w", encoding="utf-8", newline="") as handle:
            handle.write(doc_text)

    for note in notes:
        print(note)
    for table, file_name in OUTPUTS:
        print("%s: %d rows" % (file_name, len(tables[table])))
    if problems:
        for line in problems.lines:
            print(line, file=sys.stderr)
        print("%d problem(s)" % len(problems.lines), file=sys.stderr)
        return 1
    print("check passed" if args.check else "written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
