#!/usr/bin/env python3
"""Builds the embedded Malaysian zone map (mirvex/data/malaysia_zone_map.tsv).

Run by hand when the boundaries or the zones change:

    mirvex/tools/make_malaysia_zone_map.py DISTRICTS.geojson [OUTPUT.tsv]

DISTRICTS is a GeoJSON FeatureCollection of Malaysian districts (WGS84, longitude first), each
feature with "name" and its JAKIM zone code "jakim_code" in its properties. The districts are
grouped into regions (mostly one per zone; a district of its own where a zone line runs through
it or where Selangor's 2027 district zones begin), the shared boundaries are cut into arcs so
that each border is written once, and everything is written as TAB-separated records:

    Z  code state areas validFrom validTo successors latitude longitude
    S  zone name latitude longitude radius region
    A  encoded polyline (precision 5, deltas from 0 in every record)
    R  arc indices, zone rows

The zone table, the special areas and the conditional rows below are JAKIM's; the geometry is
the districts' own, kept vertex for vertex (the input has five decimals, so nothing is lost).
Before writing, the map is checked: every district and reference point resolves to its own
region and zone, and the places in KNOWN give their zones.
"""

import json
import math
import sys
from collections import defaultdict
from pathlib import Path

# The zones in file order: code, state, areas (JAKIM's wording), validFrom, validTo, successors.
ZONES = [
    ("JHR01", "Johor", "Pulau Aur dan Pulau Pemanggil", "", "", ""),
    ("JHR02", "Johor", "Johor Bahru, Kota Tinggi, Mersing, Kulai", "", "", ""),
    ("JHR03", "Johor", "Kluang, Pontian", "", "", ""),
    ("JHR04", "Johor", "Batu Pahat, Muar, Segamat, Gemas Johor, Tangkak", "", "", ""),
    ("KDH01", "Kedah", "Kota Setar, Kubang Pasu, Pokok Sena (Daerah Kecil)", "", "", ""),
    ("KDH02", "Kedah", "Kuala Muda, Yan, Pendang", "", "", ""),
    ("KDH03", "Kedah", "Padang Terap, Sik", "", "", ""),
    ("KDH04", "Kedah", "Baling", "", "", ""),
    ("KDH05", "Kedah", "Bandar Baharu, Kulim", "", "", ""),
    ("KDH06", "Kedah", "Langkawi", "", "", ""),
    ("KDH07", "Kedah", "Puncak Gunung Jerai", "", "", ""),
    ("KTN01", "Kelantan", "Bachok, Kota Bharu, Machang, Pasir Mas, Pasir Puteh, Tanah Merah, Tumpat, "
     "Kuala Krai, Mukim Chiku", "", "", ""),
    ("KTN02", "Kelantan", "Gua Musang (Daerah Galas Dan Bertam), Jeli, Jajahan Kecil Lojing", "", "", ""),
    ("MLK01", "Melaka", "Seluruh Negeri Melaka", "", "", ""),
    ("NGS01", "Negeri Sembilan", "Tampin, Jempol", "", "", ""),
    ("NGS02", "Negeri Sembilan", "Jelebu, Kuala Pilah, Rembau", "", "", ""),
    ("NGS03", "Negeri Sembilan", "Port Dickson, Seremban", "", "", ""),
    ("PHG01", "Pahang", "Pulau Tioman", "", "", ""),
    ("PHG02", "Pahang", "Kuantan, Pekan, Muadzam Shah", "", "", ""),
    ("PHG03", "Pahang", "Jerantut, Temerloh, Maran, Bera, Chenor, Jengka", "", "", ""),
    ("PHG04", "Pahang", "Bentong, Lipis, Raub", "", "", ""),
    ("PHG05", "Pahang", "Genting Sempah, Janda Baik, Bukit Tinggi", "", "", ""),
    ("PHG06", "Pahang", "Cameron Highlands, Genting Highlands, Bukit Fraser", "", "", ""),
    ("PHG07", "Pahang", "Zon Khas Daerah Rompin, (Mukim Rompin, Mukim Endau, Mukim Pontian)", "", "", ""),
    ("PRK01", "Perak", "Tapah, Slim River, Tanjung Malim", "", "", ""),
    ("PRK02", "Perak", "Kuala Kangsar, Sg. Siput, Ipoh, Batu Gajah, Kampar", "", "", ""),
    ("PRK03", "Perak", "Lenggong, Pengkalan Hulu, Grik", "", "", ""),
    ("PRK04", "Perak", "Temengor, Belum", "", "", ""),
    ("PRK05", "Perak", "Kg Gajah, Teluk Intan, Bagan Datuk, Seri Iskandar, Beruas, Parit, Lumut, "
     "Sitiawan, Pulau Pangkor", "", "", ""),
    ("PRK06", "Perak", "Selama, Taiping, Bagan Serai, Parit Buntar", "", "", ""),
    ("PRK07", "Perak", "Bukit Larut", "", "", ""),
    ("PLS01", "Perlis", "Kangar, Padang Besar, Arau", "", "", ""),
    ("PNG01", "Pulau Pinang", "Seluruh Negeri Pulau Pinang", "", "", ""),
    ("SBH01", "Sabah", "Bahagian Sandakan (Timur), Bukit Garam, Semawang, Temanggong, Tambisan, "
     "Bandar Sandakan, Sukau", "", "", ""),
    ("SBH02", "Sabah", "Beluran, Telupid, Pinangah, Terusan, Kuamut, Bahagian Sandakan (Barat)", "", "", ""),
    ("SBH03", "Sabah", "Lahad Datu, Silabukan, Kunak, Sahabat, Semporna, Tungku, Bahagian Tawau (Timur)",
     "", "", ""),
    ("SBH04", "Sabah", "Bandar Tawau, Balong, Merotai, Kalabakan, Bahagian Tawau (Barat)", "", "", ""),
    ("SBH05", "Sabah", "Kudat, Kota Marudu, Pitas, Pulau Banggi, Bahagian Kudat", "", "", ""),
    ("SBH06", "Sabah", "Gunung Kinabalu", "", "", ""),
    ("SBH07", "Sabah", "Kota Kinabalu, Ranau, Kota Belud, Tuaran, Penampang, Papar, Putatan, "
     "Bahagian Pantai Barat", "", "", ""),
    ("SBH08", "Sabah", "Pensiangan, Keningau, Tambunan, Nabawan, Bahagian Pendalaman (Atas)", "", "", ""),
    ("SBH09", "Sabah", "Beaufort, Kuala Penyu, Sipitang, Tenom, Long Pasia, Membakut, Weston, "
     "Bahagian Pendalaman (Bawah)", "", "", ""),
    ("SWK01", "Sarawak", "Limbang, Lawas, Sundar, Trusan", "", "", ""),
    ("SWK02", "Sarawak", "Miri, Niah, Bekenu, Sibuti, Marudi", "", "", ""),
    ("SWK03", "Sarawak", "Pandan, Belaga, Suai, Tatau, Sebauh, Bintulu", "", "", ""),
    ("SWK04", "Sarawak", "Sibu, Mukah, Dalat, Song, Igan, Oya, Balingian, Kanowit, Kapit", "", "", ""),
    ("SWK05", "Sarawak", "Sarikei, Matu, Julau, Rajang, Daro, Bintangor, Belawai", "", "", ""),
    ("SWK06", "Sarawak", "Lubok Antu, Sri Aman, Roban, Debak, Kabong, Lingga, Engkelili, Betong, Spaoh, "
     "Pusa, Saratok", "", "", ""),
    ("SWK07", "Sarawak", "Serian, Simunjan, Samarahan, Sebuyau, Meludam", "", "", ""),
    ("SWK08", "Sarawak", "Kuching, Bau, Lundu, Sematan", "", "", ""),
    ("SWK09", "Sarawak", "Zon Khas (Kampung Patarikan)", "", "", ""),
    ("SGR01", "Selangor", "Gombak, Petaling, Sepang, Hulu Langat, Hulu Selangor, S.Alam", "", "2026-12-31",
     "SGRGBK SGRHLG SGRHSL SGRPTG SGRSPG"),
    ("SGR02", "Selangor", "Kuala Selangor, Sabak Bernam", "", "2026-12-31", "SGRKSL SGRSBN"),
    ("SGR03", "Selangor", "Klang, Kuala Langat", "", "2026-12-31", "SGRKLG SGRKLT"),
    ("TRG01", "Terengganu", "Kuala Terengganu, Marang, Kuala Nerus", "", "", ""),
    ("TRG02", "Terengganu", "Besut, Setiu", "", "", ""),
    ("TRG03", "Terengganu", "Hulu Terengganu", "", "", ""),
    ("TRG04", "Terengganu", "Dungun, Kemaman", "", "", ""),
    ("WLY01", "Wilayah Persekutuan", "Kuala Lumpur, Putrajaya", "", "", ""),
    ("WLY02", "Wilayah Persekutuan", "Labuan", "", "", ""),
    ("SGRGBK", "Selangor", "Gombak", "2027-01-01", "", ""),
    ("SGRHLG", "Selangor", "Hulu Langat", "2027-01-01", "", ""),
    ("SGRHSL", "Selangor", "Hulu Selangor", "2027-01-01", "", ""),
    ("SGRKLG", "Selangor", "Klang", "2027-01-01", "", ""),
    ("SGRKLT", "Selangor", "Kuala Langat", "2027-01-01", "", ""),
    ("SGRKSL", "Selangor", "Kuala Selangor", "2027-01-01", "", ""),
    ("SGRPTG", "Selangor", "Petaling", "2027-01-01", "", ""),
    ("SGRSBN", "Selangor", "Sabak Bernam", "2027-01-01", "", ""),
    ("SGRSPG", "Selangor", "Sepang", "2027-01-01", "", ""),
]

# The special areas, in file order: zone, name, latitude, longitude, radius in metres, and the
# district whose region holds the centre (its region number is found from the map).
SPECIAL_AREAS = [
    ("JHR01", "Pulau Aur", "2.44969", "104.52109", 6000, "Pulau Aur"),
    ("JHR01", "Pulau Pemanggil", "2.58333", "104.33333", 5000, "Pulau Pemanggil"),
    ("PHG01", "Pulau Tioman", "2.79720", "104.16600", 16000, "Pulau Tioman"),
    ("PHG05", "Genting Sempah", "3.35000", "101.78333", 3000, "Bentong"),
    ("PHG05", "Janda Baik", "3.31667", "101.86667", 4000, "Bentong"),
    ("PHG05", "Bukit Tinggi", "3.34944", "101.82631", 3000, "Bentong"),
    ("PHG06", "Genting Highlands", "3.42453", "101.79163", 5000, "Bentong"),
    ("PHG06", "Bukit Fraser", "3.71260", "101.74120", 4000, "Raub"),
    ("KDH07", "Puncak Gunung Jerai", "5.78756", "100.43394", 3000, "Yan"),
    ("PRK07", "Bukit Larut", "4.86247", "100.79265", 3000, "Larut Dan Matang"),
    ("SBH06", "Gunung Kinabalu", "6.07458", "116.55820", 6000, "Ranau"),
]

# Districts that join the region of another district: the islands whose zones are reached only
# through their special areas belong to the mainland district around them.
JOIN = {
    "Pulau Aur": "Mersing",
    "Pulau Pemanggil": "Mersing",
    "Pulau Tioman": "Rompin",  # Tioman is part of Rompin district
}

# Districts with a region of their own and its rows. A conditional row sits on the district the
# zone line runs through (JAKIM names sub-district areas on both sides of it):
#   Gua Musang: Mukim Chiku in the east is KTN01;
#   Rompin: the coastal mukims Rompin, Endau and Pontian are PHG07;
#   Gerik: the districts already follow the Temengor/Belum line, so lon >= 101.25 reaches only
#          the eastern tip of Gerik; the row is kept there, where it changes the least;
#   Kinabatangan: Bukit Garam and Sukau in the east are SBH01, Kuamut in the west SBH02;
#   Lahad Datu: Tambisan at the tip of the Dent peninsula is SBH01;
#   Subis: Suai in the west is SWK03, Niah SWK02;
#   Matu: Igan in the east is SWK04;
#   Pusa: Sebuyau and Meludam in the west are SWK07.
# Selangor's districts each become a zone of their own from 2027: old zone, then successor.
OWN_REGION = {
    "Gua Musang": "KTN01:lon>=102.1 KTN02",
    "Rompin": "PHG07:lon>=103.2 PHG02",
    "Gerik": "PRK04:lon>=101.25 PRK03",
    "Kinabatangan": "SBH02:lon<117.65 SBH01",
    "Lahad Datu": "SBH01:lat>=5.38&lon>=119.0 SBH03",
    "Subis": "SWK03:lon<113.68 SWK02",
    "Matu": "SWK04:lon>=111.62 SWK05",
    "Pusa": "SWK07:lon<111.15 SWK06",
    "Gombak": "SGR01 SGRGBK",
    "Petaling": "SGR01 SGRPTG",
    "Sepang": "SGR01 SGRSPG",
    "Hulu Langat": "SGR01 SGRHLG",
    "Hulu Selangor": "SGR01 SGRHSL",
    "Kuala Selangor": "SGR02 SGRKSL",
    "Sabak Bernam": "SGR02 SGRSBN",
    "Klang": "SGR03 SGRKLG",
    "Kuala Langat": "SGR03 SGRKLT",
}

# Reference points of zones that have no district of their own, in decimal degrees.
REFERENCE = {
    "PHG07": (2.81500, 103.48600),  # Kuala Rompin
    "SWK09": (4.85700, 115.40700),  # Lawas, the district of Kampung Patarikan
}

# Answers the finished map must give: (latitude, longitude, day, zone or None).
KNOWN = [
    (3.07, 101.52, 20261231, "SGR01"),  # Shah Alam
    (3.07, 101.52, 20270101, "SGRPTG"),
    (4.86, 102.2, 20260101, "KTN01"),  # Kelantan's split
    (4.86, 102.0, 20260101, "KTN02"),
    (2.44969, 104.52109, 20260101, "JHR01"),  # Pulau Aur
    (2.45873, 104.52109, 20260101, "JHR01"),  # 1 km north of its centre
    (2.58333, 104.33333, 20260101, "JHR01"),
    (2.79720, 104.16600, 20260101, "PHG01"),
    (3.35000, 101.78333, 20260101, "PHG05"),
    (3.31667, 101.86667, 20260101, "PHG05"),
    (3.34944, 101.82631, 20260101, "PHG05"),
    (3.42453, 101.79163, 20260101, "PHG06"),
    (3.71260, 101.74120, 20260101, "PHG06"),
    (5.78756, 100.43394, 20260101, "KDH07"),
    (4.86247, 100.79265, 20260101, "PRK07"),
    (6.07458, 116.55820, 20260101, "SBH06"),
    (1.4927, 103.7414, 20260101, "JHR02"),  # Johor Bahru
    (3.1390, 101.6869, 20260101, "WLY01"),  # Kuala Lumpur
    (5.4141, 100.3288, 20260101, "PNG01"),  # George Town
    (1.5535, 110.3593, 20260101, "SWK08"),  # Kuching
    (5.9804, 116.0735, 20260101, "SBH07"),  # Kota Kinabalu
    (1.3521, 103.8198, 20260101, None),  # Singapore
    (13.7563, 100.5018, 20260101, None),  # Bangkok
]

METRES_PER_DEGREE_LAT = 110574
METRES_PER_DEGREE_LON = 111320  # at the equator
NEAR_METRES = 500


def fail(message):
    sys.exit(f"make_malaysia_zone_map: {message}")


def quantize(x):
    q = math.floor(abs(x) * 100000 + 0.5)
    return -q if x < 0 else q


def day_key(iso):
    return 0 if not iso else int(iso[0:4]) * 10000 + int(iso[5:7]) * 100 + int(iso[8:10])


# --- input ------------------------------------------------------------------------------------

def read_districts(path):
    collection = json.loads(Path(path).read_text(encoding="utf-8"))
    districts = {}
    for feature in collection["features"]:
        props = feature["properties"]
        geometry = feature["geometry"]
        polygons = geometry["coordinates"] if geometry["type"] == "MultiPolygon" else [geometry["coordinates"]]
        rings = []
        for polygon in polygons:
            for ring in polygon:
                points = []
                for lon, lat in ring:
                    p = (quantize(lat), quantize(lon))
                    if not points or points[-1] != p:
                        points.append(p)
                if len(points) > 1 and points[0] == points[-1]:
                    points.pop()
                if len(set(points)) >= 3:
                    rings.append(points)
        name = props["name"]
        if name in districts:
            fail(f"district {name} appears twice")
        districts[name] = {"zone": props["jakim_code"], "rings": rings}
    return districts


# --- regions ----------------------------------------------------------------------------------

def plan_regions(districts):
    """The regions in file order: (label, district names, rows)."""
    codes = [z[0] for z in ZONES]
    for name in list(JOIN) + list(OWN_REGION):
        if name not in districts:
            fail(f"district {name} is not in the input")
    for name, d in districts.items():
        if d["zone"] not in codes:
            fail(f"district {name} has the unknown zone {d['zone']}")

    def with_joined(names):
        return names + [n for n in sorted(JOIN) if JOIN[n] in names]

    regions = []
    for code in codes:
        group = [n for n in sorted(districts)
                 if districts[n]["zone"] == code and n not in OWN_REGION and n not in JOIN]
        if group:
            regions.append((code, with_joined(group), code))
        for name in OWN_REGION:
            if districts[name]["zone"] == code:
                regions.append((name, with_joined([name]), OWN_REGION[name]))
    placed = [n for _, names, _ in regions for n in names]
    if sorted(placed) != sorted(districts):
        fail("the regions do not take every district exactly once")
    return regions


def boundary_edges(districts, names):
    """The edges of the region's outline: edges between two of its own districts cancel out."""
    count = defaultdict(int)
    order = []
    for name in names:
        for ring in districts[name]["rings"]:
            for i in range(len(ring)):
                a, b = ring[i], ring[(i + 1) % len(ring)]
                key = (a, b) if a < b else (b, a)
                if key not in count:
                    order.append((a, b))
                count[key] += 1
    return [(a, b) for a, b in order if count[(a, b) if a < b else (b, a)] % 2 == 1]


def build_arcs(region_edges):
    """Cuts the outlines into arcs shared by the regions on both sides. Returns the arcs (lists of
    vertices) and, per region, the indices of its arcs."""
    owners = defaultdict(set)
    for r, edges in enumerate(region_edges):
        for a, b in edges:
            owners[(a, b) if a < b else (b, a)].add(r)
    neighbours = defaultdict(set)
    for a, b in owners:
        neighbours[a].add(b)
        neighbours[b].add(a)

    def owner(a, b):
        return frozenset(owners[(a, b) if a < b else (b, a)])

    def is_node(v):
        ns = neighbours[v]
        return len(ns) != 2 or len({owner(v, n) for n in ns}) != 1

    used = set()
    arcs = []
    region_arcs = [[] for _ in region_edges]

    def take(a, b):
        used.add((a, b) if a < b else (b, a))

    for edges in region_edges:
        for a, b in edges:
            if ((a, b) if a < b else (b, a)) in used:
                continue
            take(a, b)
            arc = [a, b]
            who = owner(a, b)
            while not is_node(arc[-1]) and arc[-1] != arc[0]:  # forward
                nxt = [n for n in neighbours[arc[-1]] if ((arc[-1], n) if arc[-1] < n else (n, arc[-1])) not in used]
                if not nxt:
                    break
                take(arc[-1], nxt[0])
                arc.append(nxt[0])
            if arc[-1] != arc[0]:
                while not is_node(arc[0]):  # backward
                    prv = [n for n in neighbours[arc[0]] if ((arc[0], n) if arc[0] < n else (n, arc[0])) not in used]
                    if not prv:
                        break
                    take(prv[0], arc[0])
                    arc.insert(0, prv[0])
            index = len(arcs)
            arcs.append(arc)
            for r in sorted(who):
                region_arcs[r].append(index)
    return arcs, region_arcs


# --- geometry as the library reads it ----------------------------------------------------------

def contains(arcs, indices, qlat, qlon):
    inside = False
    for i in indices:
        arc = arcs[i]
        for (lat1, lon1), (lat2, lon2) in zip(arc, arc[1:]):
            if (qlat < lat1) == (qlat < lat2):
                continue
            m = (qlon - lon1) * (lat2 - lat1)
            l = (lon2 - lon1) * (qlat - lat1)
            if (lat1 >= lat2 and l < m) or (lat1 < lat2 and m < l):
                inside = not inside
    return inside


def distance_metres(arcs, indices, qlat, qlon):
    kx = math.cos(math.radians(qlat / 100000)) * METRES_PER_DEGREE_LON / 100000
    ky = METRES_PER_DEGREE_LAT / 100000
    best = math.inf
    for i in indices:
        arc = arcs[i]
        for (lat1, lon1), (lat2, lon2) in zip(arc, arc[1:]):
            x1, y1 = (lon1 - qlon) * kx, (lat1 - qlat) * ky
            dx, dy = (lon2 - qlon) * kx - x1, (lat2 - qlat) * ky - y1
            t = 0 if dx * dx + dy * dy == 0 else -(x1 * dx + y1 * dy) / (dx * dx + dy * dy)
            t = min(1, max(0, t))
            best = min(best, (x1 + t * dx) ** 2 + (y1 + t * dy) ** 2)
    return math.sqrt(best)


def bounds(arcs, indices):
    lats = [p[0] for i in indices for p in arcs[i]]
    lons = [p[1] for i in indices for p in arcs[i]]
    return min(lats), max(lats), min(lons), max(lons)


def region_at(arcs, region_arcs, lat, lon, boxes=None):
    qlat, qlon = quantize(lat), quantize(lon)
    boxes = boxes or [bounds(arcs, indices) for indices in region_arcs]
    for r, indices in enumerate(region_arcs):
        lo_lat, hi_lat, lo_lon, hi_lon = boxes[r]
        if lo_lat <= qlat <= hi_lat and lo_lon <= qlon <= hi_lon and contains(arcs, indices, qlat, qlon):
            return r
    best, candidate = NEAR_METRES, None
    margin = 1000  # units of 0.00001 degree, over 1 km: wider than 500 m in both directions
    for r, indices in enumerate(region_arcs):
        lo_lat, hi_lat, lo_lon, hi_lon = boxes[r]
        if not (lo_lat - margin <= qlat <= hi_lat + margin and lo_lon - margin <= qlon <= hi_lon + margin):
            continue
        d = distance_metres(arcs, indices, qlat, qlon)
        if d <= best:
            best, candidate = d, r
    return candidate


def comparison_holds(text, lat, lon):
    for op in ("<=", ">=", "<", ">"):
        if op in text:
            axis, number = text.split(op)
            value = lat if axis == "lat" else lon
            number = float(number)
            return {"<=": value <= number, ">=": value >= number, "<": value < number, ">": value > number}[op]
    fail(f"malformed rule {text}")


def zone_at(regions, arcs, region_arcs, specials, day, lat, lon):
    r = region_at(arcs, region_arcs, lat, lon)
    if r is None:
        return None
    valid = {z[0]: (day_key(z[3]) or 0, day_key(z[4]) or 99999999) for z in ZONES}

    def in_force(code):
        return code in valid and valid[code][0] <= day <= valid[code][1]

    for code, _, alat, alon, radius, region in specials:
        alat, alon = float(alat), float(alon)
        dx = (alon - lon) * METRES_PER_DEGREE_LON * math.cos(math.radians((lat + alat) / 2))
        dy = (alat - lat) * METRES_PER_DEGREE_LAT
        if region == r and in_force(code) and math.hypot(dx, dy) <= radius:
            return code
    for row in regions[r][2].split(" "):
        code, _, rule = row.partition(":")
        if in_force(code) and all(comparison_holds(c, lat, lon) for c in (rule.split("&") if rule else [])):
            return code
    return None


def interior_point(rings):
    """A point well inside the largest ring and outside its holes (the centre of the widest
    inscribed circle found on a refining grid), rounded to five decimals."""
    def area(ring):
        return abs(sum(a[1] * b[0] - b[1] * a[0] for a, b in zip(ring, ring[1:] + ring[:1]))) / 2

    ring = max(rings, key=area)
    closed = [r + r[:1] for r in rings]  # holes and islands count too
    every = list(range(len(closed)))
    kx = math.cos(math.radians(ring[0][0] / 100000))  # one scale is enough to rank points
    segments = [(a[1] * kx, a[0], b[1] * kx - a[1] * kx, b[0] - a[0]) for r in closed for a, b in zip(r, r[1:])]

    def clearance(q):
        qx, qy = q[1] * kx, q[0]
        best = math.inf
        for x1, y1, dx, dy in segments:
            ex, ey = x1 - qx, y1 - qy
            n = dx * dx + dy * dy
            t = 0.0 if n == 0 else -(ex * dx + ey * dy) / n
            t = 0.0 if t < 0 else 1.0 if t > 1 else t
            fx, fy = ex + t * dx, ey + t * dy
            d = fx * fx + fy * fy
            if d < best:
                best = d
        return best

    lats = [p[0] for p in ring]
    lons = [p[1] for p in ring]
    lo_lat, hi_lat, lo_lon, hi_lon = min(lats), max(lats), min(lons), max(lons)
    best = None
    for _ in range(6):
        step_lat, step_lon = (hi_lat - lo_lat) / 12, (hi_lon - lo_lon) / 12
        for i in range(13):
            for j in range(13):
                q = (round(lo_lat + i * step_lat), round(lo_lon + j * step_lon))
                if contains(closed, every, *q):
                    d = clearance(q)
                    if best is None or d > best[0]:
                        best = (d, q)
        if best is None:
            fail("a ring has no interior point on the grid")
        lo_lat, hi_lat = best[1][0] - 2 * step_lat, best[1][0] + 2 * step_lat
        lo_lon, hi_lon = best[1][1] - 2 * step_lon, best[1][1] + 2 * step_lon
    return best[1][0] / 100000, best[1][1] / 100000


def reference_points(districts):
    """A point of each zone that resolves to it: inside the districts whose region names only
    that zone, else the first special area's centre, else the point given above."""
    points = {}
    specials = {}
    for code, _, lat, lon, _, _ in SPECIAL_AREAS:
        specials.setdefault(code, (float(lat), float(lon)))
    plain = defaultdict(list)
    for name, district in districts.items():
        rows = OWN_REGION.get(JOIN.get(name, name), district["zone"]).split(" ")
        if name in JOIN:
            continue
        if len(rows) == 1:
            plain[rows[0]].append(name)
        elif ":" not in " ".join(rows):  # Selangor: the old zone and the district's new one
            for code in rows:
                plain[code].append(name)
    for code, *_ in ZONES:
        if code in REFERENCE:
            points[code] = REFERENCE[code]
        elif plain[code]:
            points[code] = interior_point([ring for n in sorted(plain[code]) for ring in districts[n]["rings"]])
        elif code in specials:
            points[code] = specials[code]
        else:
            fail(f"zone {code} has no reference point")
    return points


# --- output -----------------------------------------------------------------------------------

def encode_value(v):
    v = ~(v << 1) if v < 0 else v << 1
    out = []
    while v >= 0x20:
        out.append(chr((0x20 | (v & 0x1F)) + 63))
        v >>= 5
    out.append(chr(v + 63))
    return "".join(out)


def encode_polyline(points):
    out = []
    lat0 = lon0 = 0
    for lat, lon in points:
        out.append(encode_value(lat - lat0))
        out.append(encode_value(lon - lon0))
        lat0, lon0 = lat, lon
    return "".join(out)


def decimal(x):
    return f"{x:.5f}"


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    output = Path(argv[2]) if len(argv) == 3 else Path(__file__).resolve().parent.parent / "data" / "malaysia_zone_map.tsv"
    districts = read_districts(argv[1])
    regions = plan_regions(districts)
    arcs, region_arcs = build_arcs([boundary_edges(districts, names) for _, names, _ in regions])
    label_of = {}
    for r, (_, names, _) in enumerate(regions):
        for n in names:
            label_of[n] = r
    specials = []
    for code, name, lat, lon, radius, district in SPECIAL_AREAS:
        r = label_of[district]
        if region_at(arcs, region_arcs, float(lat), float(lon)) != r:
            fail(f"the centre of {name} is not in the region of {district}")
        specials.append((code, name, lat, lon, radius, r))
    boxes = [bounds(arcs, indices) for indices in region_arcs]
    for name, district in sorted(districts.items()):
        lat, lon = interior_point(district["rings"])
        if region_at(arcs, region_arcs, lat, lon, boxes) != label_of[name]:
            fail(f"a point inside {name} ({lat}, {lon}) is not in its region")
    for lat, lon, day, want in KNOWN:
        got = zone_at(regions, arcs, region_arcs, specials, day, lat, lon)
        if got != want:
            fail(f"({lat}, {lon}) on {day} resolves to {got}, not {want}")
    refs = reference_points(districts)
    for code, _, _, valid_from, _, _ in ZONES:
        lat, lon = refs[code]
        got = zone_at(regions, arcs, region_arcs, specials, day_key(valid_from) or 20260101, lat, lon)
        if got != code and code != "SWK09":  # SWK09 is reached by its code only
            fail(f"the reference point of {code} ({lat}, {lon}) resolves to {got}")

    lines = []
    for code, state, areas, valid_from, valid_to, successors in ZONES:
        lat, lon = refs[code]
        lines.append("\t".join(["Z", code, state, areas, valid_from, valid_to, successors, decimal(lat), decimal(lon)]))
    for code, name, lat, lon, radius, r in specials:
        lines.append("\t".join(["S", code, name, lat, lon, str(radius), str(r)]))
    for arc in arcs:
        lines.append("A\t" + encode_polyline(arc))
    for r, (_, _, rows) in enumerate(regions):
        lines.append("\t".join(["R", " ".join(str(i) for i in region_arcs[r]), rows]))
    text = "\n".join(lines) + "\n"
    output.write_text(text, encoding="utf-8")
    vertices = sum(len(a) for a in arcs)
    print(f"{output}: {len(text)} characters, {len(lines)} lines: {len(ZONES)} Z, {len(specials)} S, "
          f"{len(arcs)} A ({vertices} vertices), {len(regions)} R")


if __name__ == "__main__":
    main(sys.argv)
