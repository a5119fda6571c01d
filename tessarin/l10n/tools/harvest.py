#!/usr/bin/env python3
"""Harvests the catalogue getters that documents name with their English text, and reconciles them
with the source tables.

  harvest.py SOURCE_DIR DOCUMENT... [--json OUT] [--places OUT]

A getter is a backticked lowerCamelCase name followed by its English text in double quotes (values
that read as identifiers, paths or event names are no texts). Prints the names the
tables lack, and the names whose English differs from the table's, each with where it was found; the
settled cases are recorded in tools/reconciled.json, which this script reads so that they are not
reported again.

--places writes, for every key of the tables, the titles of the feature sections that name it (the
sections of the catalogue itself and the services summaries left out): where the text is shown,
as the review tables list it.
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402

GETTER = re.compile(r'`([a-z][A-Za-z0-9]*)`\s*(?:\(|:|—|-)?\s*(?:plain (?:catalogue )?entry,\s*)?(?:in English\s+|English\s+)?'
                    r'\(?"((?:[^"\\]|\\.)+)"')
# Quoted values that are identifiers, events, keys or paths, not texts.
NOT_TEXT = re.compile(r'^[a-z0-9_.:/-]+$|^assets/|\.(png|webp|json|aiff|lottie)$')


def harvest(documents):
    found = {}
    for path in documents:
        with open(path, encoding='utf-8') as f:
            for n, line in enumerate(f, 1):
                for m in GETTER.finditer(line):
                    text = m.group(2).replace('\\"', '"').replace('\\n', '\n')
                    if NOT_TEXT.search(text):
                        continue
                    found.setdefault(m.group(1), []).append((os.path.basename(path), n, text))
    return found


SECTION = re.compile(r'^# Part (\d+)\.(\d+):\s*(.+?)\s*$')
NAME = re.compile(r'`([a-z][A-Za-z0-9]*)`')
READ = re.compile(r'`(?:l10n|loc|localizations|AppLocalizations[^`]*)\.([a-z][A-Za-z0-9]*)')
MAX_PLACES = 3


def sections_naming(documents, keys):
    """Key -> the titles of the feature sections that name it, in the documents' order: first the
    sections that quote its English or read it from the catalogue, then those that only name it
    (a record field can share a key's name)."""
    strong, weak = {}, {}
    for path in documents:
        title = None
        with open(path, encoding='utf-8') as f:
            for line in f:
                m = SECTION.match(line)
                if m:
                    # Subsystem 0 summarises services; subsystem 4 is the catalogue's own tables.
                    title = None if m.group(1) in ('0', '4') else m.group(3)
                    continue
                if line.startswith('# '):
                    title = None
                if title is None:
                    continue
                quoted = {g.group(1) for g in GETTER.finditer(line)} | set(READ.findall(line))
                for name in NAME.findall(line):
                    if name in keys:
                        seen = (strong if name in quoted else weak).setdefault(name, [])
                        if title not in seen:
                            seen.append(title)
    found = {}
    for name in keys:
        titles = strong.get(name, []) + [t for t in weak.get(name, []) if t not in strong.get(name, [])]
        if titles:
            found[name] = titles[:MAX_PLACES]
    return found


def shape(text):
    """A text with its placeholders, links and quotation marks made alike, so that documents that
    write a placeholder as <name> or {time} agree with the table's {1}."""
    t = re.sub(r'\{[^}]*\}|<(?!/?em>)[a-z ]+>|\\u20(?:66|68|69)|[\u2066-\u2069]', '\u2217', text)
    t = re.sub('[\"“”]', '', t)
    return ' '.join(t.split())


def agrees(table, document):
    """The document's text is the table's, or the part of it before a placeholder."""
    a, b = shape(table), shape(document)
    return a == b or (b and a.startswith(b.rstrip('\u2217 '))) or (b and b in a and len(b) > 20)


def english(entry):
    value = entry.texts.get('en')
    if isinstance(value, str):
        return value
    return None


def main(argv):
    args = [a for i, a in enumerate(argv)
            if not a.startswith('--') and (i == 0 or argv[i - 1] not in ('--json', '--places'))]
    if len(args) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    entries, _ = catalogue.load(args[0])
    known = {e.key: e for e in entries}
    reconciled = catalogue.read_json(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'reconciled.json'), {})
    settled = reconciled.get('settled', {})
    not_keys = set(reconciled.get('notKeys', [])) | set(reconciled.get('aliases', {}))
    found = harvest(args[1:])
    added, differing = {}, {}
    for key, places in sorted(found.items()):
        if key in not_keys:
            continue
        if key not in known:
            added[key] = places
            continue
        en = english(known[key])
        if en is not None and not any(agrees(en, t) for _, _, t in places) and key not in settled:
            differing[key] = {'table': en, 'documents': places}
    for key, places in added.items():
        print('named only in the documents: %s %s:%d "%s"' % (key, places[0][0], places[0][1], places[0][2]))
    for key, d in differing.items():
        p = d['documents'][0]
        print('two English texts: %s: table "%s", %s:%d "%s"' % (key, d['table'], p[0], p[1], p[2]))
    print('%d getters harvested, %d named only in the documents, %d with another English text' % (
        len(found), len(added), len(differing)))
    if '--places' in argv:
        out = argv[argv.index('--places') + 1]
        shown = sections_naming(args[1:], set(known))
        with open(out, 'w', encoding='utf-8') as f:
            json.dump({'note': 'Where each key is shown: the feature sections of the product documents that name it '
                               '(tools/harvest.py --places).', 'places': dict(sorted(shown.items()))},
                      f, ensure_ascii=False, indent=1)
            f.write('\n')
        print('%d of %d keys placed' % (len(shown), len(known)))
    if '--json' in argv:
        out = argv[argv.index('--json') + 1]
        with open(out, 'w', encoding='utf-8') as f:
            json.dump({'added': added, 'differing': differing}, f, ensure_ascii=False, indent=1)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
