#!/usr/bin/env python3
"""Extracts the Quran verses the catalogue quotes from the npm package quran-json.

  quran_verses.py PACKAGE_DIR SOURCE_DIR OUT_FILE

PACKAGE_DIR is the unpacked package (`npm pack quran-json@3.1.2`, then untar: its package/ folder).
The verses named by the tables' "quran" fields are written to OUT_FILE with the editions they come
from; the catalogue's checker compares every quotation with them.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402

# The package's files by language, and the editions they hold (the package's README names them).
EDITIONS = {
    'ar': ('quran.json', 'Uthmani Quran text, The Noble Qur\u2019an Encyclopedia (QuranEnc)'),
    'en': ('quran_en.json', 'Saheeh International (Umm Muhammad), from Tanzil'),
    'es': ('quran_es.json', 'Muhammad Isa Garc\u00eda, from Tanzil'),
    'fr': ('quran_fr.json', 'Muhammad Hamidullah, from Tanzil'),
    'tr': ('quran_tr.json', 'Diyanet \u0130\u015fleri Ba\u015fkanl\u0131\u011f\u0131 (Turkish Directorate of Religious Affairs), from Tanzil'),
}
PACKAGE = 'quran-json 3.1.2 (npm), CC BY-SA 4.0'


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    package, source, out = argv
    entries, _ = catalogue.load(source)
    refs = sorted({r for e in entries for r in e.fields.get('quran', '').split()})
    verses, editions = {}, {}
    for lang, (name, title) in EDITIONS.items():
        with open(os.path.join(package, 'dist', name), encoding='utf-8') as f:
            chapters = json.load(f)
        editions[lang] = {'name': title, 'package': PACKAGE}
        verses[lang] = {}
        for ref in refs:
            chapter, verse = (int(x) for x in ref.split(':'))
            v = next(v for v in chapters[chapter - 1]['verses'] if v['id'] == verse)
            verses[lang][ref] = v.get('translation', v['text']) if lang != 'ar' else v['text']
    doc = {'package': PACKAGE, 'editions': editions, 'verses': verses}
    with open(out, 'w', encoding='utf-8') as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write('\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
