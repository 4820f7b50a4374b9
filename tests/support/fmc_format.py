"""The FMC format's tables as the Python scripts need them: the test that reads every output
back with ezdxf, and the ezdxf yardstick of the benchmarks. One copy, so both read the same
words, keys and colours as korvane-convert."""

import re

BRACKET_WORDS = [  # in table order: a later word on the same line wins
    ("[KONTANFG]", 1000), ("[KONTENDE]", 1001), ("[G0]", 1100), ("[G1]", 1101),
    ("[G2]", 1102), ("[G3]", 1103), ("[CAD_F_S]", 2000), ("[KO'AB_N2]", 2001),
    ("[N'G1-XYZ]", 2101), ("[N'G2R-XY]", 2102), ("[N'G3R-XY]", 2103), ("[NCAD400]", 400),
    ("[NCAD403]", 403), ("[NCAD404]", 404), ("[LAYER]", 5000), ("[CAD]", 5001),
    ("[CAM]", 5002),
]
REAL_KEYS = {"X": "sx", "SPX": "sx", "Y": "sy", "SPY": "sy", "EPX": "ex", "EPY": "ey",
             "MPX": "cx", "MPY": "cy", "R": "r", "RAD": "r"}
REAL = re.compile(r"[+-]?(?=.)\d*(\.\d*)?(E[+-]?\d+)?\Z")
ACI = [7, 172, 94, 132, 242, 202, 54, 8, 9, 5, 3, 4, 1, 6, 2, 7]
BUILT_IN_LAYERS = ["Korvane", "NC-Programm", "Konstruktion"]
# Characters a layer name may not hold; each becomes "_".
REPLACED = re.compile(r"[ \"'*,/:<=>?\\|]")


def aci(colour):
    return ACI[colour] if 0 <= colour <= 15 else 0


def sanitize(name):
    return REPLACED.sub("_", name)
