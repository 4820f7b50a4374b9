#!/usr/bin/python3
"""Converts every example and DXF fixture with korvane-convert and reads each result back
with ezdxf, a third-party DXF reader: its audit must find no error, and the entities it sees
must be the lines, points, arcs and circles that the FMC source holds.

Usage: ezdxf_readback.py KORVANE_CONVERT SOURCE_DIR
"""

import math
import pathlib
import re
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf import bbox

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from fmc_format import (BRACKET_WORDS, BUILT_IN_LAYERS, REAL, REAL_KEYS,  # noqa: E402
                        aci, sanitize)

INTEGER = re.compile(r"([+-]?)(?:(\d+)|(?:\$|0X|X)([0-9A-F]{1,8}))\Z")
EXTENTS_TOLERANCE = 0.0005  # the header holds three decimals


def parse_integer(text):
    match = INTEGER.match(text)
    if not match:
        return None
    sign, decimal, hexadecimal = match.groups()
    if decimal is not None:
        value = int(decimal) * (-1 if sign == "-" else 1)
        return value if -2**31 <= value < 2**31 else None
    value = int(hexadecimal, 16)
    value = value - 2**32 if value >= 2**31 else value
    return -value if sign == "-" else value


def fmc_elements(path):
    """The elements that the source's complete line, arc and point commands describe, the
    layers its [LAYER] blocks name, with the values each block holds after reading it."""
    lines = path.read_bytes().split(b"\x1a")[0].replace(b"\r", b"").decode("cp1252").split("\n")
    record = {"sx": 0.0, "sy": 0.0, "ex": 0.0, "ey": 0.0, "cx": 0.0, "cy": 0.0, "r": 0.0,
              "colour": 0, "has_r": False, "has_colour": False, "layer": ""}
    blocks = []
    for line in lines:
        if line.startswith("["):
            blocks.append([line])
        elif blocks:
            blocks[-1].append(line)
    elements, layer_names = [], []
    for block in blocks:
        code = 0
        for word, number in BRACKET_WORDS:
            if word in block[0].upper():
                code = number
        given, name = set(), ""
        for line in block[1:]:
            if "=" not in line:
                continue
            key, value = line.split("=", 1)
            key, value = key.strip(" ").upper(), value.strip(" ").upper()
            if value in ("", "(NULL)"):
                continue
            if key in REAL_KEYS and REAL.match(value):
                field = REAL_KEYS[key]
                record[field] = float(value if value not in (".", "+.", "-.") else "0")
                given.add(field)
                if field == "r":
                    record["has_r"] = True
            elif key == "FCOL" and parse_integer(value) is not None:
                record["colour"], record["has_colour"] = parse_integer(value), True
            elif key == "NAME":
                name = value
            elif key == "LAYER":
                record["layer"] = value
        if code == 5000:
            candidate = sanitize(name)
            known = [n.upper() for n in BUILT_IN_LAYERS] + [n for n, _ in layer_names]
            if candidate and candidate not in known and len(layer_names) < 21:
                colour = aci(record["colour"]) if record["has_colour"] else 0
                layer_names.append((candidate, colour if colour >= 1 else 7))
        points = {"sx", "sy", "ex", "ey"}
        complete = {400: points <= given, 404: {"sx", "sy"} <= given,
                    403: {"cx", "cy"} <= given and (record["has_r"] or points <= given)}
        if complete.get(code):
            elements.append((code, dict(record), given))
    return elements, layer_names


def expected_layer(values, layer_names):
    if not values["layer"]:
        return "Korvane"
    wanted = sanitize(values["layer"]).upper()
    for name in BUILT_IN_LAYERS[1:] + [n for n, _ in layer_names]:
        if name.upper() == wanted:
            return name
    return "Korvane"


def expected_colour(values):
    """The entity's colour as a reader sees it: no colour pair means "by layer" (256)."""
    if values["colour"] < 0:
        return 256
    return aci(values["colour"]) if values["has_colour"] else 0


def expected_kind(code, values, given):
    if code == 400:
        return "LINE"
    if code == 404:
        return "POINT"
    v = values
    if not given & {"sx", "sy", "ex", "ey"}:
        return "CIRCLE"
    if v["sx"] != v["ex"] or v["sy"] != v["ey"]:
        return "ARC"
    if not {"sy", "ex", "ey"} <= given:
        return "CIRCLE"
    if "sx" in given:
        return "CLOSED"
    if v["r"] != 0 and v["sx"] == 0 and v["has_r"]:
        return "CIRCLE"
    return "CLOSED"


def kind_of(entity):
    if entity.dxftype() == "POLYLINE":
        return "CLOSED" if entity.is_closed else "ARC"
    return entity.dxftype()


def close(a, b):
    return math.isclose(a, b, rel_tol=1e-12, abs_tol=1e-9)


def check_entity(entity, kind, v, problems, where):
    def expect(condition, what):
        if not condition:
            problems.append(f"{where}: {what}")

    if kind == "LINE":
        start, end = entity.dxf.start, entity.dxf.end
        expect((start.x, start.y, end.x, end.y) == (v["sx"], v["sy"], v["ex"], v["ey"]),
               f"line {start} {end}")
    elif kind == "POINT":
        location = entity.dxf.location
        expect((location.x, location.y) == (v["sx"], v["sy"]), f"point {location}")
    elif kind == "CIRCLE":
        center = entity.dxf.center
        expect((center.x, center.y, entity.dxf.radius) == (v["cx"], v["cy"], v["r"]),
               f"circle {center} r={entity.dxf.radius}")
    else:
        vertices = list(entity.vertices)
        expect(len(vertices) == 2, f"{len(vertices)} vertices")
        if len(vertices) != 2:
            return
        first, second = vertices[0].dxf.location, vertices[1].dxf.location
        expect((first.x, first.y) == (v["sx"], v["sy"]), f"first vertex {first}")
        if kind == "ARC":
            expect((second.x, second.y) == (v["ex"], v["ey"]), f"second vertex {second}")
            a = math.atan2(v["sy"] - v["cy"], v["sx"] - v["cx"])
            b = math.atan2(v["ey"] - v["cy"], v["ex"] - v["cx"])
            sweep = (b - a) % (2 * math.pi)
            expect(close(vertices[0].dxf.bulge, math.tan(sweep / 4)),
                   f"bulge {vertices[0].dxf.bulge} for a sweep of {sweep}")
            expect(vertices[1].dxf.bulge == 0, "bulge on the second vertex")
        else:
            expect(close(second.x, 2 * v["cx"] - v["sx"]) and close(second.y, 2 * v["cy"] - v["sy"]),
                   f"reflected vertex {second}")
            expect(vertices[0].dxf.bulge == 1 and vertices[1].dxf.bulge == 1, "half-circle bulges")


def check_extents(doc, problems, where):
    """The header extents hold every line end, point and circle box; they never reach beyond
    what the entities cover (an arc's start point is left to its neighbours). The second
    holds for sources whose radii agree with their points, as all of ours do."""
    extmin, extmax = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
    limmin, limmax = doc.header["$LIMMIN"], doc.header["$LIMMAX"]
    msp = doc.modelspace()
    if not len(msp):
        return
    for axis in (0, 1):
        if not (close(limmin[axis], extmin[axis] - 10) and close(limmax[axis], extmax[axis] + 10)):
            problems.append(f"{where}: limits {limmin} {limmax} for extents {extmin} {extmax}")
    inner = []
    for e in msp:
        if e.dxftype() == "LINE":
            inner += [e.dxf.start, e.dxf.end]
        elif e.dxftype() == "POINT":
            inner.append(e.dxf.location)
        elif e.dxftype() == "CIRCLE":
            c, r = e.dxf.center, e.dxf.radius
            inner += [(c.x - r, c.y - r), (c.x + r, c.y + r)]
    for p in inner:
        for axis in (0, 1):
            if not (extmin[axis] - EXTENTS_TOLERANCE <= p[axis] <= extmax[axis] + EXTENTS_TOLERANCE):
                problems.append(f"{where}: {tuple(p)} outside extents {extmin} {extmax}")
    box = bbox.extents(msp)
    for axis in (0, 1):
        if extmin[axis] < box.extmin[axis] - EXTENTS_TOLERANCE or extmax[axis] > box.extmax[axis] + EXTENTS_TOLERANCE:
            problems.append(f"{where}: extents {extmin} {extmax} beyond the drawing {box}")


def check_file(convert, source, target):
    problems = []
    run = subprocess.run([convert, str(source), "-o", str(target), "--overwrite"],
                         capture_output=True)
    if run.returncode != 0 or not run.stdout.startswith(b"Fehlerstatus: 0\r\n"):
        return [f"{source.name}: conversion failed ({run.returncode}): {run.stdout!r} {run.stderr!r}"]
    doc = ezdxf.readfile(str(target))
    auditor = doc.audit()
    for error in auditor.errors:
        problems.append(f"{source.name}: audit error {error.code}: {error.message}")

    elements, layer_names = fmc_elements(source)
    msp = doc.modelspace()
    entities = list(msp)
    if len(entities) != len(elements):
        problems.append(f"{source.name}: {len(entities)} entities, source has {len(elements)}")
    for index, (entity, (code, values, given)) in enumerate(zip(entities, elements)):
        kind = expected_kind(code, values, given)
        where = f"{source.name} element {index + 1}"
        if kind_of(entity) != kind:
            problems.append(f"{where}: {kind_of(entity)} instead of {kind}")
            continue
        check_entity(entity, kind, values, problems, where)
        layer = expected_layer(values, layer_names)
        if entity.dxf.layer != layer:
            problems.append(f"{where}: layer {entity.dxf.layer!r} instead of {layer!r}")
        if entity.dxf.color != expected_colour(values):
            problems.append(f"{where}: colour {entity.dxf.color} instead of {expected_colour(values)}")
    # ezdxf adds the layer "Defpoints" itself when it loads a drawing.
    table = [(layer.dxf.name, layer.dxf.color) for layer in doc.layers
             if layer.dxf.name != "Defpoints"]
    expected_table = [("0", 7)] + [(n, 7) for n in BUILT_IN_LAYERS] + layer_names
    if table != expected_table:
        problems.append(f"{source.name}: layer table {table}, expected {expected_table}")
    check_extents(doc, problems, source.name)
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    convert, source_dir = sys.argv[1], pathlib.Path(sys.argv[2])
    sources = sorted((source_dir / "examples").glob("*.fmc")) + \
        sorted((source_dir / "tests" / "fixtures" / "dxf").glob("*.fmc"))
    if not sources:
        print(f"no FMC files below {source_dir}")
        return 1
    problems = []
    with tempfile.TemporaryDirectory(prefix="korvane-readback-") as folder:
        for source in sources:
            target = pathlib.Path(folder) / (source.parent.name + "-" + source.stem + ".dxf")
            found = check_file(convert, source, target)
            print(("FAIL " if found else "ok   ") + str(source.relative_to(source_dir)))
            problems += found
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
