#!/usr/bin/env python3
"""Writes contest/data/DADU.SS, the station list shipped with bravik.

The file is made from a fixed seed, so it is the same on every run and the
tests can rely on it. Contents, in the order bravik reads them:
  item 1      the station call "Q9XYZ" (bravik then asks for the operator's own)
  items 2-37  18 colour pairs: label, message, key, main, alert, status, value,
              then the eleven section groups
  then        3001 records "CALL,SECTION" with section indexes 0-74

Calls are unique, 4 to 7 characters of A-Z and digits, end in a letter and
carry the call-area digit or prefix of their section.
Run from the repository root:  python3 tools/make_dadu.py
"""
import random

SEED = 19681119
OUT = "contest/data/DADU.SS"

SECTIONS = [
    "CT", "EMASS", "ME", "NH", "RI", "VT", "WMASS",
    "ENY", "NY-LI", "NNJ", "SNJ", "WNY",
    "DE", "E.PA", "M.DC", "W.PA",
    "ALA", "GA", "KY", "NC", "NFLA", "SC", "SFLA", "TN", "VA", "WI",
    "ARKS", "LA", "MISS", "NM", "N.TEX", "OK", "S.TEX", "CZ",
    "E BAY", "LAX", "ORGE", "SB", "SCV", "SDG", "SF", "SJV", "SV", "PCF",
    "AZ", "ID", "MT", "NV", "ORGN", "UT", "WA", "ALSK", "WY",
    "MI", "OH", "W VA",
    "IL", "IN", "WSC",
    "CO", "IA", "KS", "MN", "MO", "NB", "NDK", "SDK",
    "MAR", "QB", "ONT", "MAN", "SK", "AB", "BC", "NWT",
]
GROUP_STARTS = [0, 7, 12, 16, 26, 34, 44, 53, 56, 59, 67]
GROUP_DIGITS = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"]

US_PREFIXES = ["W", "K", "N", "WA", "WB", "WD", "KA", "KB", "KC", "KD", "AA", "AB"]
# Sections whose calls carry a prefix of their own (prefix with its digit).
SPECIAL_PREFIXES = {
    25: ["KP4", "KV4", "WP4", "NP4"],        # WI, the West Indies
    33: ["KZ5"],                             # CZ, the Canal Zone
    43: ["KH6", "WH6", "AH6", "NH6"],        # PCF, the Pacific
    51: ["KL7", "WL7", "AL7", "NL7"],        # ALSK
    67: ["VE1", "VO1"], 68: ["VE2"], 69: ["VE3"], 70: ["VE4"],
    71: ["VE5"], 72: ["VE6"], 73: ["VE7"], 74: ["VE8"],
}

# Stations per section: big sections more, the two local ones (heard on
# every band at every hour) a small share, single-section regions enough
# for a statistical test.
BIG = {"EMASS": 70, "NY-LI": 80, "NNJ": 70, "E.PA": 60, "WNY": 55, "ENY": 50,
       "LAX": 80, "SF": 50, "E BAY": 55, "SCV": 50, "SDG": 50, "ORGE": 45,
       "OH": 80, "MI": 75, "IL": 75, "IN": 50, "WSC": 50, "WA": 55, "ONT": 70,
       "N.TEX": 55, "S.TEX": 50, "NFLA": 45, "SFLA": 45, "GA": 45, "NC": 50,
       "CT": 50, "MN": 50, "MO": 45, "CO": 45, "AZ": 45, "ORGN": 45, "QB": 40,
       "BC": 40, "W.PA": 45, "SNJ": 40, "TN": 40, "KY": 35, "LA": 35}
SMALL = {"M.DC": 15, "VA": 15, "NWT": 8, "CZ": 25, "WI": 30, "PCF": 30, "ALSK": 25,
         "VT": 20, "ME": 20, "NH": 20, "RI": 20, "DE": 20, "NDK": 15, "SDK": 15,
         "WY": 15, "MT": 18, "ID": 18, "NV": 20, "NM": 20, "SK": 15, "MAN": 15,
         "AB": 25, "MAR": 20, "SV": 20, "SJV": 25, "SB": 25, "NB": 20, "W VA": 20}
DEFAULT = 30
TOTAL = 3001

# 18 colour pairs. Every group's text shows on its background and
# neighbouring groups have different backgrounds.
COLOURS = [
    (15, 0),   # label: bright white on black
    (14, 1),   # message: yellow on blue
    (15, 0),   # key: digits bright white on black, texts black on grey
    (11, 0),   # main: light cyan on black
    (15, 4),   # alert: bright white on red
    (10, 0),   # status: light green on black
    (14, 0),   # value: yellow on black
    (15, 1), (0, 2), (14, 4), (0, 3), (15, 5), (0, 7),   # groups 1-6
    (14, 1), (15, 4), (0, 2), (15, 6), (0, 3),           # groups 7-11
]


def group_of(index):
    return max(g for g, start in enumerate(GROUP_STARTS) if start <= index)


def prefixes_of(index):
    if index in SPECIAL_PREFIXES:
        return SPECIAL_PREFIXES[index]
    digit = GROUP_DIGITS[group_of(index)]
    return [p + digit for p in US_PREFIXES]


def main():
    rng = random.Random(SEED)
    counts = [BIG.get(s, SMALL.get(s, DEFAULT)) for s in SECTIONS]
    # Spread what is left over across the ordinary sections.
    ordinary = [i for i, s in enumerate(SECTIONS) if s not in SMALL]
    k = 0
    while sum(counts) < TOTAL:
        counts[ordinary[k % len(ordinary)]] += 1
        k += 1
    while sum(counts) > TOTAL:
        counts[ordinary[k % len(ordinary)]] -= 1
        k += 1
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    used = {"Q9XYZ"}
    records = []
    for index, count in enumerate(counts):
        for _ in range(count):
            while True:
                prefix = rng.choice(prefixes_of(index))
                suffix_length = rng.choice([2, 3, 3, 3]) if len(prefix) >= 3 else rng.choice([2, 3, 3])
                call = prefix + "".join(rng.choice(letters) for _ in range(suffix_length))
                if call not in used and 3 <= len(call) <= 10:
                    used.add(call)
                    break
            records.append((call, index))
    rng.shuffle(records)
    # Index 0 is practically never picked and 3000 takes invented calls:
    # give them stations of big sections, so nothing rests on them.
    big = {SECTIONS.index(s) for s in ("NY-LI", "LAX", "OH")}
    for slot in (0, TOTAL - 1):
        if records[slot][1] not in big:
            j = next(i for i in range(1, TOTAL - 1) if records[i][1] in big)
            records[slot], records[j] = records[j], records[slot]
    lines = ["Q9XYZ"]
    lines.append(",".join(f"{f},{b}" for f, b in COLOURS[:7]))
    lines.append(",".join(f"{f},{b}" for f, b in COLOURS[7:]))
    lines += [f"{call},{index}" for call, index in records]
    with open(OUT, "w", newline="") as out:
        out.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main()
