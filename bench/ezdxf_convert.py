#!/usr/bin/python3
"""What a user would otherwise write: read an FMC drawing and write the same DXF entities with
ezdxf (Debian's python3-ezdxf). Same reading rules as korvane-convert (blocks, held values,
layers from a first pass), same layers and colours, LINE, POINT, CIRCLE, and POLYLINE with a
bulge for arcs and closed polylines for full circles. Used by compare.sh as the yardstick.

Usage: ezdxf_convert.py SOURCE.fmc TARGET.dxf
"""

import math
import os
import sys

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from fmc_format import (BRACKET_WORDS, BUILT_IN_LAYERS, REAL, REAL_KEYS,  # noqa: E402
                        REPLACED, aci)


def read_blocks(path):
    text = open(path, "rb").read().split(b"\x1a")[0].replace(b"\r", b"").decode("cp1252")
    block = None
    for line in text.split("\n"):
        if line.startswith("["):
            if block is not None:
                yield block
            block = [line]
        elif block is not None:
            block.append(line)
    if block is not None:
        yield block


def parse_block(block, record):
    """The block's code and the keys it gave; record keeps the values held from earlier."""
    first = block[0].upper()
    code = 0
    for word, number in BRACKET_WORDS:
        if word in first:
            code = number
    given, name = set(), ""
    for line in block[1:]:
        key, equals, value = line.partition("=")
        if not equals:
            continue
        key, value = key.strip(" ").upper(), value.strip(" ").upper()
        if value in ("", "(NULL)"):
            continue
        field = REAL_KEYS.get(key)
        if field:
            if REAL.match(value):
                record[field] = float(value) if any(c.isdigit() for c in value.split("E")[0]) else 0.0
                given.add(field)
                if field == "r":
                    record["has_r"] = True
        elif key == "FCOL":
            try:
                record["colour"], record["has_colour"] = int(value), True
            except ValueError:
                pass
        elif key == "NAME":
            name = value
        elif key == "LAYER":
            record["layer"] = value
    return code, given, name


def new_record():
    return {"sx": 0.0, "sy": 0.0, "ex": 0.0, "ey": 0.0, "cx": 0.0, "cy": 0.0, "r": 0.0,
            "colour": 0, "has_r": False, "has_colour": False, "layer": ""}


def collect_layers(path, record):
    layers = [(name, 7) for name in BUILT_IN_LAYERS]
    known = {name.upper() for name in BUILT_IN_LAYERS}
    for block in read_blocks(path):
        code, _, name = parse_block(block, record)
        if code != 5000:
            continue
        candidate = REPLACED.sub("_", name).upper()
        if candidate and candidate not in known and len(layers) < 24:
            colour = aci(record["colour"]) if record["has_colour"] else 0
            layers.append((candidate, colour if colour >= 1 else 7))
            known.add(candidate)
    return layers


def bulge(v):
    a = math.atan2(v["sy"] - v["cy"], v["sx"] - v["cx"])
    b = math.atan2(v["ey"] - v["cy"], v["ex"] - v["cx"])
    sweep = b - a
    if sweep < 0:
        sweep += 2 * math.pi
    return math.tan(sweep / 4)


def convert(source, target):
    doc = ezdxf.new("R12")
    # The second pass starts with the values that the first one left, as korvane-convert's does.
    record = new_record()
    layers = collect_layers(source, record)
    by_upper = {}
    for name, colour in layers:
        if name not in doc.layers:
            doc.layers.add(name, color=colour)
        by_upper.setdefault(name.upper(), name)
    msp = doc.modelspace()
    for block in read_blocks(source):
        code, given, _ = parse_block(block, record)
        v = record
        points = {"sx", "sy", "ex", "ey"} <= given
        if code == 400 and points:
            pass
        elif code == 404 and {"sx", "sy"} <= given:
            pass
        elif code == 403 and {"cx", "cy"} <= given and (v["has_r"] or points):
            pass
        else:
            continue
        attributes = {"layer": by_upper.get(REPLACED.sub("_", v["layer"]).upper(), "Korvane")}
        if not v["layer"]:
            attributes["layer"] = "Korvane"
        if v["colour"] >= 0:
            attributes["color"] = aci(v["colour"]) if v["has_colour"] else 0
        if code == 400:
            msp.add_line((v["sx"], v["sy"]), (v["ex"], v["ey"]), dxfattribs=attributes)
        elif code == 404:
            msp.add_point((v["sx"], v["sy"]), dxfattribs=attributes)
        elif not given & {"sx", "sy", "ex", "ey"}:
            msp.add_circle((v["cx"], v["cy"]), v["r"], dxfattribs=attributes)
        elif v["sx"] != v["ex"] or v["sy"] != v["ey"]:
            msp.add_polyline2d([(v["sx"], v["sy"], bulge(v)), (v["ex"], v["ey"], 0)],
                               format="xyb", dxfattribs=attributes)
        elif not {"sy", "ex", "ey"} <= given or ("sx" not in given and v["r"] != 0
                                                  and v["sx"] == 0 and v["has_r"]):
            msp.add_circle((v["cx"], v["cy"]), v["r"], dxfattribs=attributes)
        else:
            opposite = (2 * v["cx"] - v["sx"], 2 * v["cy"] - v["sy"], 1)
            msp.add_polyline2d([(v["sx"], v["sy"], 1), opposite], format="xyb", close=True,
                               dxfattribs=attributes)
    doc.saveas(target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    convert(sys.argv[1], sys.argv[2])
