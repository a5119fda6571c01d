#!/usr/bin/env python3
"""Builds the embedded London unified timetable (mirvex/data/london_prayer_times.json).

Run by hand when new published figures arrive:

    mirvex/tools/make_london_table.py SOURCE.json [OUTPUT.json]

SOURCE is the reference file of daily London Unified Prayer Timetable figures (an object whose
"days" list holds one object per day with the keys date, fajr, fajr_jamaah, sunrise, dhuhr,
dhuhr_jamaah, asr, asr_hanafi, asr_jamaah, maghrib, maghrib_jamaah, isha, isha_jamaah, in London
wall-clock "HH:MM"). The output is the library's resource: {"city": "london", "timetable": ...,
"times": {"YYYY-MM-DD": day entry, ...}}, newest day first, one day per line.
"""

import json
import re
import sys
from datetime import date, timedelta
from pathlib import Path

# Resource key -> reference key, in the order the entries are written.
KEYS = [
    ("date", "date"),
    ("fajr", "fajr"),
    ("fajr_jamat", "fajr_jamaah"),
    ("sunrise", "sunrise"),
    ("dhuhr", "dhuhr"),
    ("dhuhr_jamat", "dhuhr_jamaah"),
    ("asr", "asr"),
    ("asr_2", "asr_hanafi"),
    ("asr_jamat", "asr_jamaah"),
    ("magrib", "maghrib"),
    ("magrib_jamat", "maghrib_jamaah"),
    ("isha", "isha"),
    ("isha_jamat", "isha_jamaah"),
]
START_TIMES = ["fajr", "sunrise", "dhuhr", "asr", "magrib", "isha"]

# The last day of the table as the library's documentation quotes it (read keys only).
KNOWN_ROW = ("2026-12-31", {"fajr": "06:26", "sunrise": "08:03", "dhuhr": "12:09", "asr": "13:45",
                            "magrib": "16:04", "isha": "17:41"})

TIME = re.compile(r"^([01]\d|2[0-3]):[0-5]\d$")


def fail(message):
    sys.exit(f"make_london_table: {message}")


def entry_of(day):
    entry = {}
    for key, source_key in KEYS:
        value = day.get(source_key)
        if not isinstance(value, str):
            fail(f"{day.get('date')}: {source_key} is missing or not a string")
        if key != "date" and not TIME.match(value):
            fail(f"{day['date']}: {source_key} {value!r} is not HH:MM")
        entry[key] = value
    starts = [entry[k] for k in START_TIMES]
    if starts != sorted(starts) or len(set(starts)) != len(starts):
        fail(f"{day['date']}: the start times are not in order: {starts}")
    return entry


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    source = json.loads(Path(sys.argv[1]).read_text(encoding="utf-8"))
    out = Path(sys.argv[2]) if len(sys.argv) == 3 else Path(__file__).resolve().parents[1] / "data" / "london_prayer_times.json"

    days = source["days"]
    entries = {}
    for day in days:
        d = day.get("date", "")
        try:
            date.fromisoformat(d)
        except ValueError:
            fail(f"bad date {d!r}")
        if d in entries:
            fail(f"{d} appears twice")
        entries[d] = entry_of(day)

    ordered = sorted(entries)
    first, last = date.fromisoformat(ordered[0]), date.fromisoformat(ordered[-1])
    if (last - first).days + 1 != len(ordered):
        missing = [str(first + timedelta(n)) for n in range((last - first).days + 1)
                   if str(first + timedelta(n)) not in entries]
        fail(f"days missing between {first} and {last}: {missing[:5]}")

    known_date, known = KNOWN_ROW
    if known_date in entries:
        got = {k: entries[known_date][k] for k in known}
        if got != known:
            fail(f"{known_date} reads {got}, expected {known}")

    years = sorted({d[:4] for d in ordered})
    note = (f"London Unified Prayer Timetable {', '.join(years)}, {ordered[0]} to {ordered[-1]}, "
            f"London wall-clock time; from {source.get('source', {}).get('name', 'the published figures')}")
    lines = ["{", '"city": "london",', f'"timetable": {json.dumps(note)},', '"times": {']
    newest_first = list(reversed(ordered))
    for i, d in enumerate(newest_first):
        comma = "," if i + 1 < len(newest_first) else ""
        lines.append(f"{json.dumps(d)}: {json.dumps(entries[d], separators=(', ', ': '))}{comma}")
    lines += ["}", "}", ""]
    out.write_text("\n".join(lines), encoding="utf-8")
    print(f"make_london_table: {len(ordered)} days, {ordered[0]} to {ordered[-1]} -> {out}")


if __name__ == "__main__":
    main()
