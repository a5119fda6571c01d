#!/usr/bin/env python3
"""Builds the embedded Malaysian zone timetables (mirvex/data/malaysia_official_times.txt).

Run by hand when published figures arrive:

    mirvex/tools/make_malaysia_times.py [TIMES.csv [OUTPUT.txt]]

TIMES (default mirvex/data/malaysia_official_times.csv) holds JAKIM's published daily times, one
row per zone and day, with the header

    zone,date,imsak,fajr,sunrise,dhuha,dhuhr,asr,maghrib,isha

dates as YYYY-MM-DD and times as HH:MM (or HH:MM:00) in Malaysian time. Every zone must be a
code of the zone map (mirvex/data/malaysia_zone_map.tsv); the days of one zone and year must run
without a gap from 1 January. Each zone-year becomes one line "ZONE YEAR CELLS": the first day in
full as HHMM per column, every later day one letter per column for a change of -3..+3 minutes
("a".."g") or "~HHMM" for a larger one. Lines are written by year, then in zone-map order.
"""

import csv
import re
import sys
from datetime import date, timedelta
from pathlib import Path

COLUMNS = ["imsak", "fajr", "sunrise", "dhuha", "dhuhr", "asr", "maghrib", "isha"]
TIME = re.compile(r"^(\d{2}):([0-5]\d)(?::00)?$")
DATA = Path(__file__).resolve().parent.parent / "data"

# The day the library's documentation quotes; a file that has it must agree.
KNOWN_ROW = (("JHR01", "2026-01-01"), [343, 353, 426, 453, 788, 991, 1146, 1221])


def fail(message):
    sys.exit(f"make_malaysia_times: {message}")


def zone_codes(path):
    codes = []
    for line in Path(path).read_text(encoding="utf-8").split("\n"):
        fields = line.split("\t")
        if fields[0] == "Z":
            codes.append(fields[1])
    if not codes:
        fail(f"{path} has no zones")
    return codes


def minutes(text, where):
    m = TIME.match(text.strip())
    if not m:
        fail(f"{where}: {text!r} is not HH:MM")
    value = int(m.group(1)) * 60 + int(m.group(2))
    if value > 2879:
        fail(f"{where}: {text!r} is after 47:59")
    return value


def read_rows(path, codes):
    years = {}
    with open(path, newline="", encoding="utf-8") as f:
        reader = csv.DictReader(f)
        if reader.fieldnames != ["zone", "date"] + COLUMNS:
            fail(f"{path}: the header must be zone,date," + ",".join(COLUMNS))
        for n, row in enumerate(reader, start=2):
            where = f"{path}:{n}"
            zone = row["zone"].strip()
            if zone not in codes:
                fail(f"{where}: {zone!r} is not a zone of the zone map")
            try:
                day = date.fromisoformat(row["date"].strip())
            except ValueError:
                fail(f"{where}: {row['date']!r} is not YYYY-MM-DD")
            values = [minutes(row[c], f"{where} {c}") for c in COLUMNS]
            if (zone, day.isoformat()) == KNOWN_ROW[0] and values != KNOWN_ROW[1]:
                fail(f"{where}: {zone} {day} differs from the published row")
            days = years.setdefault((zone, day.year), {})
            if day in days:
                fail(f"{where}: {zone} {day} appears twice")
            days[day] = values
    return years


def cells(days, zone, year):
    first = date(year, 1, 1)
    if min(days) != first:
        fail(f"{zone} {year} does not start on 1 January")
    out = []
    previous = None
    for i in range(len(days)):
        day = first + timedelta(days=i)
        if day not in days:
            fail(f"{zone} {year} has no row for {day} (days must run without a gap)")
        values = days[day]
        for c, v in enumerate(values):
            if previous is None or abs(v - previous[c]) > 3:
                out.append(("" if previous is None else "~") + f"{v // 60:02d}{v % 60:02d}")
            else:
                out.append("abcdefg"[v - previous[c] + 3])
        previous = values
    return "".join(out)


def main(argv):
    if len(argv) > 3:
        sys.exit(__doc__)
    source = Path(argv[1]) if len(argv) > 1 else DATA / "malaysia_official_times.csv"
    output = Path(argv[2]) if len(argv) > 2 else DATA / "malaysia_official_times.txt"
    codes = zone_codes(DATA / "malaysia_zone_map.tsv")
    years = read_rows(source, codes)
    order = sorted(years, key=lambda k: (k[1], codes.index(k[0])))
    lines = [f"{zone} {year} {cells(years[(zone, year)], zone, year)}\n" for zone, year in order]
    text = "".join(lines)
    output.write_text(text, encoding="ascii")
    print(f"{output}: {len(text)} characters, {len(lines)} lines")


if __name__ == "__main__":
    main(sys.argv)
