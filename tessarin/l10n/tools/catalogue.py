#!/usr/bin/env python3
"""The text catalogue's source tables: the checker and the C++ generator.

  catalogue.py check SOURCE_DIR... [--missing] [--report]
                                               exit 1 when a table breaks a rule (a missing text
                                               among them); --report prints the counts of every
                                               table and language, --missing the keys without text
  catalogue.py generate SOURCE_DIR OUT_DIR     writes the catalogue classes (run by the build)
  catalogue.py review SOURCE_DIR OUT_DIR       writes the review table of each language

The table format is described in tessarin/l10n/README.md.
"""
import json
import os
import re
import sys
import unicodedata
from collections import OrderedDict

LANGS = ['ar', 'de', 'en', 'es', 'fr', 'it', 'nl', 'tr']
KINDS = {'text', 'integer', 'count', 'value', 'choice'}
PLURAL_FORMS = ['zero', 'one', 'two', 'few', 'many', 'other']
ENTRY_FIELDS = {'params', 'same', 'digits', 'westernDigits', 'missing', 'note', 'written', 'asEnglish', 'reviewed',
                'quran', 'lineBreaks'} | set(LANGS)
DIGIT_RULES = {'fixed-text', 'listed'}
ISOLATE_OPEN = {'\u2066', '\u2067', '\u2068'}
ISOLATE_CLOSE = '\u2069'
ARABIC_INDIC = re.compile('[\u0660-\u0669\u06f0-\u06f9]')
KEY = re.compile(r'[a-z][A-Za-z0-9]*\Z')
PLACEHOLDER = re.compile(r'\{([A-Za-z0-9]+)(?::([a-z]+))?\}')
CPP_RESERVED = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield
decltype default delete do double dynamic_cast else enum explicit export extern false float for friend goto if inline
int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch template this
thread_local throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq
'''.split())
# Names the catalogue class itself uses.
MEMBER_NAMES = {'of', 'localeName', 'language', 'text', 'message', 'finish'}


class TableError(Exception):
    pass


def _no_duplicates(pairs):
    obj = OrderedDict()
    for k, v in pairs:
        if k in obj:
            raise TableError('duplicate member "%s"' % k)
        obj[k] = v
    return obj


class Param:
    def __init__(self, name, kind):
        self.name, self.kind = name, kind


class Entry:
    def __init__(self, key, table, fields):
        self.key, self.table, self.fields = key, table, fields
        self.params = []
        self.same = bool(fields.get('same'))
        self.digits = bool(fields.get('digits'))
        self.western_digits = bool(fields.get('westernDigits'))
        self.missing = fields.get('missing', '').split()
        self.texts = OrderedDict((lg, fields[lg]) for lg in LANGS if lg in fields)

    def where(self, lang=None):
        return '%s: %s%s' % (self.table, self.key, '' if lang is None else ' [%s]' % lang)


def load(source_dir):
    """All entries of the directory's tables, in file and table order. Raises TableError for a table that
    cannot be read."""
    entries, tables = [], []
    names = sorted(n for n in os.listdir(source_dir) if n.endswith('.json'))
    if not names:
        raise TableError('no tables in %s' % source_dir)
    for name in names:
        path = os.path.join(source_dir, name)
        try:
            with open(path, encoding='utf-8') as f:
                doc = json.load(f, object_pairs_hook=_no_duplicates)
        except (ValueError, TableError) as e:
            raise TableError('%s: %s' % (name, e))
        if not isinstance(doc, dict) or not isinstance(doc.get('entries'), dict):
            raise TableError('%s: a table is an object with "entries"' % name)
        rule = doc.get('digitRule')
        if rule not in DIGIT_RULES:
            raise TableError('%s: "digitRule" is one of %s' % (name, ', '.join(sorted(DIGIT_RULES))))
        tables.append((name, rule))
        for key, fields in doc['entries'].items():
            if not isinstance(fields, dict):
                raise TableError('%s: %s: an entry is an object' % (name, key))
            e = Entry(key, name, fields)
            e.rule = rule
            e.title = doc.get('title', name)
            entries.append(e)
    return entries, tables


# --- messages ------------------------------------------------------------------------------------

class Message:
    """One language's text: a template, and the forms or cases of the parameters it chooses by."""

    def __init__(self, template, choices):
        self.template = template        # text with {ref}, {ref:decimal}, {ref:plural}, {ref:select}
        self.choices = choices          # OrderedDict ref -> (kind 'plural'|'select', OrderedDict name -> text)


def read_message(value):
    if isinstance(value, str):
        return Message(value, OrderedDict())
    if not isinstance(value, dict) or not set(value) <= {'message', 'plural', 'select'}:
        raise TableError('a text is a string, or an object with "message", "plural" and "select"')
    choices = OrderedDict()
    for kind in ('plural', 'select'):
        for ref, forms in value.get(kind, {}).items():
            if not isinstance(forms, dict) or not all(isinstance(t, str) for t in forms.values()):
                raise TableError('the %s forms of {%s} are an object of texts' % (kind, ref))
            if ref in choices:
                raise TableError('{%s} has both plural forms and select cases' % ref)
            choices[ref] = (kind, forms)
    if 'message' in value:
        template = value['message']
        if not isinstance(template, str):
            raise TableError('"message" is a string')
    elif len(choices) == 1:
        ref, (kind, _) = next(iter(choices.items()))
        template = '{%s:%s}' % (ref, kind)
    else:
        raise TableError('a text with several choices needs its "message"')
    return Message(template, choices)


LINK_MARK = re.compile(r'\{@([A-Za-z][A-Za-z0-9]*)\}')


def split_template(text):
    """[(literal, None)] and [(None, (ref, format))] chunks; raises TableError for a stray brace. A
    link {@name} stays in the literal as \\x06name\\x07 until the generator writes its address."""
    text = LINK_MARK.sub(lambda m: '\x06' + m.group(1) + '\x07', text)
    out, pos = [], 0
    for m in PLACEHOLDER.finditer(text):
        lit = text[pos:m.start()]
        if '{' in lit or '}' in lit:
            raise TableError('stray brace in "%s"' % text)
        if lit:
            out.append((lit, None))
        out.append((None, (m.group(1), m.group(2) or '')))
        pos = m.end()
    lit = text[pos:]
    if '{' in lit or '}' in lit:
        raise TableError('stray brace in "%s"' % text)
    if lit:
        out.append((lit, None))
    return out


def fixed_text(msg):
    """Everything of a message that is not a parameter: the template's chunks and all its forms'. A text
    whose braces do not parse (reported on its own) counts whole."""
    def chunks(t):
        try:
            return [lit for lit, _ in split_template(t) if lit]
        except TableError:
            return [t]
    parts = chunks(msg.template)
    for _, forms in msg.choices.values():
        for t in forms.values():
            parts += chunks(t)
    return ''.join(parts)


# --- checks --------------------------------------------------------------------------------------

class Report:
    def __init__(self):
        self.errors = []
        self.missing = OrderedDict((lg, []) for lg in LANGS)
        self.entered = OrderedDict((lg, 0) for lg in LANGS)
        self.keys = 0

    def error(self, where, what):
        self.errors.append('%s: %s' % (where, what))


def read_params(entry, report):
    raw = entry.fields.get('params', [])
    if not isinstance(raw, list):
        report.error(entry.where(), '"params" is a list of "name: kind"')
        return False
    seen = set()
    for p in raw:
        m = re.fullmatch(r'([a-z][A-Za-z0-9]*): ([a-z]+)', p) if isinstance(p, str) else None
        if not m or m.group(2) not in KINDS:
            report.error(entry.where(), 'parameter "%s" is not "name: kind" with a kind of %s' % (p, ', '.join(sorted(KINDS))))
            return False
        if m.group(1) in seen or m.group(1) in CPP_RESERVED:
            report.error(entry.where(), 'parameter name "%s" is taken' % m.group(1))
            return False
        seen.add(m.group(1))
        entry.params.append(Param(m.group(1), m.group(2)))
    return True


def resolve(entry, ref):
    """The parameter index a reference names: its name, or its position from 1."""
    for i, p in enumerate(entry.params):
        if p.name == ref:
            return i
    if ref.isdigit() and 1 <= int(ref) <= len(entry.params):
        return int(ref) - 1
    return None


def check_template(entry, lang, text, report, allow_choice, chosen):
    try:
        chunks = split_template(text)
    except TableError as e:
        report.error(entry.where(lang), str(e))
        return
    for _, ph in chunks:
        if ph is None:
            continue
        ref, fmt = ph
        i = resolve(entry, ref)
        if i is None:
            report.error(entry.where(lang), 'stray placeholder {%s}' % (ref + (':' + fmt if fmt else '')))
            continue
        kind = entry.params[i].kind
        if fmt in ('plural', 'select'):
            if not allow_choice:
                report.error(entry.where(lang), '{%s:%s} inside a form' % (ref, fmt))
            elif fmt == 'plural' and kind not in ('integer', 'count'):
                report.error(entry.where(lang), 'plural choice on the %s parameter "%s"' % (kind, entry.params[i].name))
            elif fmt == 'select' and kind != 'choice':
                report.error(entry.where(lang), 'select choice on the %s parameter "%s"' % (kind, entry.params[i].name))
            chosen.append((i, fmt))
        elif fmt == 'decimal':
            if kind not in ('integer', 'count'):
                report.error(entry.where(lang), 'decimal format of the %s parameter "%s"' % (kind, entry.params[i].name))
        elif fmt:
            report.error(entry.where(lang), 'unknown format {%s:%s}' % (ref, fmt))
        elif kind == 'choice':
            report.error(entry.where(lang), 'the choice parameter "%s" is shown as text' % entry.params[i].name)


def check_message(entry, lang, msg, report):
    chosen = []
    check_template(entry, lang, msg.template, report, True, chosen)
    for ref, (kind, forms) in msg.choices.items():
        i = resolve(entry, ref)
        if i is None:
            report.error(entry.where(lang), 'forms for an unknown parameter "%s"' % ref)
            continue
        if (i, kind) not in chosen:
            report.error(entry.where(lang), '%s forms of "%s" that the text does not use' % (kind, entry.params[i].name))
        if 'other' not in forms:
            report.error(entry.where(lang), '%s of "%s" without "other"' % (kind, entry.params[i].name))
        if kind == 'plural':
            bad = [f for f in forms if f not in PLURAL_FORMS]
            if bad:
                report.error(entry.where(lang), 'unknown plural forms %s' % ', '.join(bad))
        for form, t in forms.items():
            if any(c in form for c in '\x00\x01\x02\x03\x04\x05'):
                report.error(entry.where(lang), 'a case name holds a control character')
            check_template(entry, lang, t, report, False, [])
    for i, kind in chosen:
        if not any(resolve(entry, ref) == i and k == kind for ref, (k, _) in msg.choices.items()):
            report.error(entry.where(lang), '{%s:%s} without its forms' % (entry.params[i].name, kind))


def all_text(msg):
    return msg.template + ''.join(t for _, forms in msg.choices.values() for t in forms.values())


def check_marks(entry, lang, msg, report):
    text = all_text(msg)
    marks = [c for c in text if c in ISOLATE_OPEN or c == ISOLATE_CLOSE]
    if lang != 'ar':
        if marks:
            report.error(entry.where(lang), 'isolate marks outside Arabic')
        return
    for t in [msg.template] + [t for _, forms in msg.choices.values() for t in forms.values()]:
        depth = 0
        for c in t:
            if c in ISOLATE_OPEN:
                depth += 1
            elif c == ISOLATE_CLOSE:
                depth -= 1
                if depth < 0:
                    break
        if depth != 0:
            report.error(entry.where(lang), 'unbalanced isolate marks')
            return


def check_entry(entry, report, messages):
    if not KEY.match(entry.key):
        report.error(entry.where(), 'a key is a lowerCamelCase name')
    unknown = set(entry.fields) - ENTRY_FIELDS
    if unknown:
        report.error(entry.where(), 'unknown fields %s' % ', '.join(sorted(unknown)))
    if not read_params(entry, report):
        return
    for lg in entry.missing:
        if lg not in LANGS:
            report.error(entry.where(), '"missing" names "%s", which is no language' % lg)
    if entry.same:
        if set(entry.texts) != {'en'} or entry.missing:
            report.error(entry.where(), 'an entry marked the same in all languages has its English text only')
    else:
        for lg in LANGS:
            if lg in entry.texts and lg in entry.missing:
                report.error(entry.where(lg), 'a text that is also listed as missing')
            elif lg not in entry.texts and lg not in entry.missing:
                report.error(entry.where(lg), 'no text and not listed as missing')
    for lg, value in entry.texts.items():
        try:
            msg = read_message(value)
        except TableError as e:
            report.error(entry.where(lg), str(e))
            continue
        messages[lg] = msg
        check_message(entry, lg, msg, report)
        check_marks(entry, lg, msg, report)
        if ARABIC_INDIC.search(fixed_text(msg)):
            report.error(entry.where(lg), 'Arabic-Indic digits in a fixed text (write western digits)')
    if entry.digits and entry.western_digits:
        report.error(entry.where(), 'both rewritten and kept western')
    if entry.western_digits and entry.rule != 'fixed-text':
        report.error(entry.where(), '"westernDigits" only means something in a table whose digit rule is "fixed-text"')
    ar = messages.get('ar') or (messages.get('en') if entry.same else None)
    if ar is not None:
        has_digit = bool(re.search('[0-9]', fixed_text(ar)))
        if entry.digits and not has_digit:
            report.error(entry.where('ar'), 'an Arabic-digit override of a text without digits')
        if entry.western_digits and not has_digit:
            report.error(entry.where('ar'), 'kept western, but the Arabic text has no digits')
        if entry.rule == 'fixed-text' and has_digit and not entry.digits and not entry.western_digits:
            report.error(entry.where('ar'), 'digits in the fixed Arabic text without an Arabic-digit override')


def check(entries):
    report = Report()
    seen = {}
    for e in entries:
        report.keys += 1
        if e.key in seen:
            report.error(e.where(), 'also in %s' % seen[e.key])
            continue
        seen[e.key] = e.table
        e.messages = {}
        check_entry(e, report, e.messages)
        for lg in LANGS:
            if lg in e.texts or (e.same and 'en' in e.texts):
                report.entered[lg] += 1
            else:
                report.missing[lg].append(e.key)
    return report


def print_report(report, verbose, out):
    print('%d keys' % report.keys, file=out)
    for lg in LANGS:
        print('  %s: %d entered, %d missing' % (lg, report.entered[lg], len(report.missing[lg])), file=out)
        if verbose and report.missing[lg]:
            print('    ' + ' '.join(report.missing[lg]), file=out)
    for e in report.errors:
        print('error: ' + e, file=out)


# --- the validator -------------------------------------------------------------------------------
# Beyond the structural rules above: every text present, no text left in English unless marked,
# markup and line breaks as English has them, plural forms of the language, the same select cases,
# the glossary's terms, links by name, Quran quotations from the quoted edition.

# The plural forms each language's entries may carry: the CLDR categories of whole numbers, and the
# exact forms for 0 and 1, which the engine takes first.
LANGUAGE_FORMS = {
    'ar': {'zero', 'one', 'two', 'few', 'many', 'other'},
    'de': {'zero', 'one', 'other'}, 'en': {'zero', 'one', 'other'}, 'nl': {'zero', 'one', 'other'},
    'tr': {'zero', 'one', 'other'},
    'es': {'zero', 'one', 'many', 'other'}, 'fr': {'zero', 'one', 'many', 'other'},
    'it': {'zero', 'one', 'many', 'other'},
}
LINK = re.compile(r'\{@([A-Za-z][A-Za-z0-9]*)\}')
RAW_URL = re.compile(r'https?://')
MARKUP = (('<em>', '<em>'), ('</em>', '</em>'), ('**', '**'))
ORIGINS = ('given', 'written', 'kept')


class Resources:
    """The files beside the tables: glossaries, links, the texts kept in English and the
    Quran verses the catalogue quotes."""

    def __init__(self, l10n_dir):
        self.glossary = {}
        gdir = os.path.join(l10n_dir, 'glossary')
        if os.path.isdir(gdir):
            for name in sorted(os.listdir(gdir)):
                if name.endswith('.json'):
                    with open(os.path.join(gdir, name), encoding='utf-8') as f:
                        doc = json.load(f)
                    self.glossary[doc['language']] = doc
        self.links = read_json(os.path.join(l10n_dir, 'links.json'), {}).get('links', {})
        kept = read_json(os.path.join(l10n_dir, 'kept_in_english.json'), {})
        self.kept = {(k['key'], k['language']): k['kind'] for k in kept.get('kept', [])}
        self.pending = {(k['key'], k['language']): k['kind'] for k in kept.get('pendingScholarReview', [])}
        quran = read_json(os.path.join(l10n_dir, 'quran', 'verses.json'), {})
        self.editions = quran.get('editions', {})
        self.verses = quran.get('verses', {})
        self.quotes = read_json(os.path.join(l10n_dir, 'quran', 'quotes.json'), {}).get('quotes', {})
        self.places = read_json(os.path.join(l10n_dir, 'places.json'), {}).get('places', {})


def read_json(path, default):
    try:
        with open(path, encoding='utf-8') as f:
            return json.load(f)
    except FileNotFoundError:
        return default


def resources_for(source_dir):
    return Resources(os.path.dirname(os.path.abspath(source_dir)))


def origin_of(entry, lang, res):
    if (entry.key, lang) in res.kept:
        return 'kept'
    if lang in entry.fields.get('written', '').split():
        return 'written'
    return 'given'


def review_state(entry, lang, res):
    if (entry.key, lang) in res.kept or (entry.key, lang) in res.pending or (entry.fields.get('quran') and lang != 'en'):
        return 'pending a scholar\u2019s review'
    if lang in entry.fields.get('reviewed', '').split():
        return 'reviewed'
    return 'not reviewed'


def forms_of(msg):
    """Every whole text a message can produce, a choice's cases set into its template."""
    texts = [msg.template]
    for ref, (kind, forms) in msg.choices.items():
        mark = '{%s:%s}' % (ref, kind)
        texts = [t.replace(mark, f) for t in texts for f in forms.values()]
    return texts


def most(texts, s):
    return max(t.count(s) for t in texts)


def plain(text):
    """A text as a reader sees its words: no markup, quotation marks or line breaks, one blank between
    words."""
    t = unicodedata.normalize('NFC', text).replace('<em>', '').replace('</em>', '').replace('**', '')
    t = re.sub('[\u2066-\u2069\u200f\u200e]', '', t)
    t = re.sub('[\"“”„«»‘’\'﴾﴿]', ' ', t)
    return ' '.join(t.split())


class Validation:
    def __init__(self):
        self.per_table = OrderedDict()   # table title -> lang -> counter name -> n
        self.warnings = []

    def count(self, table, lang, what, n=1):
        t = self.per_table.setdefault(table, OrderedDict((lg, OrderedDict()) for lg in LANGS))
        t[lang][what] = t[lang].get(what, 0) + n


def validate(entries, tables, report, res):
    """The checks that need every language at once; errors go to `report`, counts to the result."""
    v = Validation()
    for e in entries:
        if not hasattr(e, 'messages'):
            continue
        title = '%s (%s)' % (e.title, e.table)
        en = e.messages.get('en')
        for lg in e.missing:
            report.error(e.where(lg), 'missing text')
            v.count(title, lg, 'missing')
        same_as_english = set(e.fields.get('asEnglish', '').split())
        for lg in same_as_english:
            if lg not in LANGS or lg == 'en':
                report.error(e.where(), '"asEnglish" names "%s"' % lg)
        hits = glossary_hits(en, res) if en is not None and not e.same else set()
        for lg, msg in e.messages.items():
            origin = 'given' if e.same else origin_of(e, lg, res)
            v.count(title, lg, origin)
            if review_state(e, lg, res) == 'reviewed':
                v.count(title, lg, 'reviewed')
            if lg == 'en' or e.same or en is None:
                check_links(e, lg, msg, report, res)
                continue
            if e.texts[lg] == e.texts['en']:
                if (e.key, lg) in res.kept:
                    v.count(title, lg, 'kept as English')
                elif lg in same_as_english:
                    v.count(title, lg, 'same as English')
                else:
                    report.error(e.where(lg), 'the English text, untranslated (mark it "asEnglish" if it is meant)')
            elif lg in same_as_english:
                report.error(e.where(lg), 'marked "asEnglish" but differs from English')
            compare_with_english(e, lg, msg, en, report, v, title)
            check_links(e, lg, msg, report, res)
            if (e.key, lg) not in res.kept:
                check_glossary(e, lg, msg, hits, res, v, title)
        check_quran(e, report, res)
    return v


def compare_with_english(e, lg, msg, en, report, v, title):
    ours, theirs = forms_of(msg), forms_of(en)
    for mark, name in MARKUP:
        if most(ours, mark) != most(theirs, mark):
            report.error(e.where(lg), '%d "%s" where English has %d' % (most(ours, mark), name, most(theirs, mark)))
    if most(ours, '\n') != most(theirs, '\n') and lg not in e.fields.get('lineBreaks', '').split():
        report.error(e.where(lg), '%d line breaks where English has %d (list the language under "lineBreaks" if '
                     'its layout differs on purpose)' % (most(ours, '\n'), most(theirs, '\n')))
    for ref, (kind, forms) in msg.choices.items():
        if kind == 'plural':
            outside = set(forms) - LANGUAGE_FORMS[lg]
            if outside:
                report.error(e.where(lg), 'plural forms %s are no categories of the language' % ', '.join(sorted(outside)))
        else:
            i = resolve(e, ref)
            cases = next((set(f) for r, (k, f) in en.choices.items() if k == 'select' and resolve(e, r) == i), None)
            # A language may fold cases into "other" (German names the weekday for today too); a case
            # English does not have is a fault.
            if cases is not None and set(forms) - cases:
                report.error(e.where(lg), 'select cases %s where English has %s' % (
                    ', '.join(sorted(forms)), ', '.join(sorted(cases))))
            elif cases is not None and set(forms) != cases:
                v.count(title, lg, 'select cases folded')
    used = {resolve(e, ref) for t in [msg.template] + [f for _, fs in msg.choices.values() for f in fs.values()]
            for lit, ph in safe_split(t) if ph for ref in [ph[0]]}
    used |= {resolve(e, ref) for ref in msg.choices}
    english = {resolve(e, ref) for t in [en.template] + [f for _, fs in en.choices.values() for f in fs.values()]
               for lit, ph in safe_split(t) if ph for ref in [ph[0]]} | {resolve(e, ref) for ref in en.choices}
    for i in sorted(english - used - {None}):
        v.count(title, lg, 'parameter left out')


def safe_split(t):
    try:
        return split_template(t)
    except TableError:
        return []


def check_links(e, lg, msg, report, res):
    for t in forms_of(msg):
        if RAW_URL.search(t):
            report.error(e.where(lg), 'a link written into the text (write {@name} of a link setting)')
        for name in LINK.findall(t):
            if name not in res.links:
                report.error(e.where(lg), 'unresolved link {@%s}' % name)
    if lg != 'en' and 'en' in e.messages:
        ours = sorted(set(LINK.findall(all_text(msg))))
        theirs = sorted(set(LINK.findall(all_text(e.messages['en']))))
        if ours != theirs:
            report.error(e.where(lg), 'links %s where English has %s' % (ours, theirs))


def glossary_hits(en, res):
    """The English words of the glossary an English text holds (the same for every language)."""
    english = re.sub(r'\{[^}]*\}', ' ', plain(all_text(en)))
    if not hasattr(res, 'patterns'):
        res.patterns = {}
        for g in res.glossary.values():
            for term in g['terms']:
                res.patterns.setdefault(term['en'], re.compile(
                    r'(?<![A-Za-z])(?:%s)(?![A-Za-z])' % term['match'], re.IGNORECASE))
    return {name for name, pattern in res.patterns.items() if pattern.search(english)}


def check_glossary(e, lg, msg, hits, res, v, title):
    g = res.glossary.get(lg)
    if not g or not hits:
        return
    text = lowered(plain(all_text(msg)), lg)
    for term in g['terms']:
        if term['en'] in hits:
            if not any(lowered(plain(f), lg) in text for f in term['forms']):
                v.count(title, lg, 'glossary term unused')
                v.warnings.append('%s: term "%s" (%s) not used' % (e.where(lg), term['en'], term['term']))


def lowered(text, lg):
    """Lower case as the language has it (Turkish dotted and dotless i)."""
    if lg == 'tr':
        text = text.replace('I', '\u0131').replace('\u0130', 'i')
    return text.lower()


def check_quran(e, report, res):
    ref = e.fields.get('quran')
    if not ref:
        return
    quotes = res.quotes.get(e.key)
    if quotes is None:
        report.error(e.where(), 'a Quran quotation without its quoted excerpts')
        return
    for lg, excerpts in quotes.items():
        if lg not in res.editions:
            report.error(e.where(lg), 'a quotation from no listed edition')
            continue
        verse = ' '.join(plain(res.verses.get(lg, {}).get(r, '')) for r in ref.split())
        msg = e.messages.get(lg)
        for excerpt in excerpts:
            if plain(excerpt) not in verse:
                report.error(e.where(lg), 'the quoted words are not the edition\u2019s text of %s' % ref)
            elif msg is not None and plain(excerpt) not in plain(all_text(msg)):
                report.error(e.where(lg), 'the text does not quote the edition\u2019s words of %s' % ref)


def print_validation(v, out):
    names = ['given', 'written', 'kept', 'reviewed', 'same as English', 'kept as English', 'parameter left out',
             'glossary term unused', 'missing']
    for title, langs in v.per_table.items():
        print('[%s]' % title, file=out)
        for lg, c in langs.items():
            parts = ['%s %d' % (n, c[n]) for n in names if c.get(n)]
            print('  %s: %s' % (lg, ', '.join(parts) or 'nothing'), file=out)


# --- review tables -------------------------------------------------------------------------------

LANGUAGE_NAMES = {'ar': 'Arabic', 'de': 'German', 'en': 'English', 'es': 'Spanish', 'fr': 'French',
                  'it': 'Italian', 'nl': 'Dutch', 'tr': 'Turkish'}


def cell(text, limit=None):
    t = text.replace('\\', '\\\\').replace('|', '\\|').replace('\n', '\\n')
    if limit and len(t) > limit:
        t = t[:limit - 1] + '…'
    return t


def shown(value):
    """A text as the review table shows it: a plain text, or each form after its name."""
    if isinstance(value, str):
        return value
    msg = read_message(value)
    parts = [msg.template] if msg.template not in ('{%s:%s}' % (r, k) for r, (k, _) in msg.choices.items()) else []
    for ref, (kind, forms) in msg.choices.items():
        parts.append(' / '.join('%s: %s' % (n, t) for n, t in forms.items()))
    return ' · '.join(parts)


def write_review(entries, tables, res, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for lg in LANGS:
        rows, counts = [], OrderedDict((n, 0) for n in ('given', 'written', 'kept', 'reviewed', 'pending'))
        for e in entries:
            value = e.texts.get('en' if e.same else lg)
            if value is None:
                continue
            origin = 'given' if e.same else origin_of(e, lg, res)
            state = review_state(e, lg, res)
            counts[origin] += 1
            if state == 'reviewed':
                counts['reviewed'] += 1
            elif state.startswith('pending'):
                counts['pending'] += 1
            edition = ''
            if e.fields.get('quran'):
                ed = res.editions.get(lg) if lg in res.quotes.get(e.key, {}) else None
                edition = '%s: %s' % (e.fields['quran'], ed['name'] if ed else 'the English as given' if lg == 'en' else
                                      'rendered from Saheeh International (the package has no edition in this language)')
            en_len = len(plain(shown(e.texts['en']))) if 'en' in e.texts else 0
            length = '%d%%' % round(100.0 * len(plain(shown(value))) / en_len) if en_len else '–'
            label = {'given': 'given', 'written': 'written', 'kept': 'kept in English'}[origin]
            rows.append('| `%s` | %s | %s | %s | %s | %s | %s | %s | %s | %s |' % (
                e.key, cell(e.title), cell('; '.join(res.places.get(e.key, []))), cell(e.fields.get('note', ''), 90),
                cell(shown(e.texts['en'])) if 'en' in e.texts else '', cell(shown(value)), label, state,
                cell(edition), length))
        head = ['<!-- Generated by tessarin/l10n/tools/catalogue.py review; do not edit. -->', '',
                '# Review table: %s (`%s`)' % (LANGUAGE_NAMES[lg], lg), '',
                '%d texts: %d given with the product, %d written, %d kept in English; %d reviewed, '
                '%d pending a scholar\u2019s review. Length is the text\u2019s against the English text\u2019s, '
                'in characters without markup. Shown names the screens and features that use the text.' % (sum(counts[o] for o in ORIGINS), counts['given'],
                                                   counts['written'], counts['kept'], counts['reviewed'],
                                                   counts['pending']), '',
                '| Key | Area | Shown | Note | English | Text | Origin | Review | Quoted edition | Length |',
                '|---|---|---|---|---|---|---|---|---|---|']
        write_if_changed(os.path.join(out_dir, '%s.md' % lg), '\n'.join(head + rows) + '\n')


# --- generation ----------------------------------------------------------------------------------

def cpp_name(key):
    return key + '_' if key in CPP_RESERVED or key in MEMBER_NAMES else key


# The addresses of the links texts name ({@name}); the build passes its settings file to `generate`.
LINKS = {}


def with_links(literal):
    def address(m):
        if m.group(1) not in LINKS:
            raise TableError('unresolved link {@%s}' % m.group(1))
        return LINKS[m.group(1)]
    return re.sub('\x06([A-Za-z0-9]+)\x07', address, literal)


def compile_template(entry, text):
    out = []
    for lit, ph in split_template(text):
        if ph is None:
            out.append(with_links(lit))
            continue
        ref, fmt = ph
        i = resolve(entry, ref)
        if fmt in ('plural', 'select'):
            out.append(('choice', i, fmt))
        else:
            out.append('\x01' + chr(ord('0') + i) + ('d' if fmt == 'decimal' else 't'))
    return out


def compile_message(entry, msg):
    """The message in the engine's form: literal bytes; \\x01 <arg> <t|d> an insertion; \\x02 <arg> <p|s>,
    then \\x03 <case> \\x04 <text> per case, then \\x05, a choice."""
    forms_of = {}
    for ref, (kind, forms) in msg.choices.items():
        forms_of[(resolve(entry, ref), kind)] = forms
    out = []
    for chunk in compile_template(entry, msg.template):
        if isinstance(chunk, str):
            out.append(chunk)
            continue
        _, i, kind = chunk
        forms = forms_of[(i, kind)]
        out.append('\x02' + chr(ord('0') + i) + ('p' if kind == 'plural' else 's'))
        for name, t in forms.items():
            out.append('\x03' + name + '\x04' + ''.join(compile_template(entry, t)))
        out.append('\x05')
    return ''.join(out)


def c_string(s):
    """A C++ string literal of the text's UTF-8 bytes; control bytes as octal escapes, invisible characters
    as universal character names so the generated file stays readable."""
    out = ['"']
    for ch in s:
        o = ord(ch)
        if ch == '"':
            out.append('\\"')
        elif ch == '\\':
            out.append('\\\\')
        elif ch == '\n':
            out.append('\\n')
        elif o < 0x20 or o == 0x7F:
            out.append('\\%03o' % o)
        elif o in (0xA0, 0x202F) or 0x200B <= o <= 0x200F or 0x2066 <= o <= 0x2069 or 0xE000 <= o <= 0xF8FF:
            out.append('\\u%04X' % o)
        else:
            out.append(ch)
    out.append('"')
    return ''.join(out)


def comment(s, width=96):
    s = s.replace('\n', '\\n').replace('*/', '* /')
    return s if len(s) <= width else s[:width - 1] + '…'


CPP_TYPES = {'text': 'std::string_view', 'value': 'std::string_view', 'choice': 'std::string_view',
             'integer': 'int64_t', 'count': 'int64_t'}

HEADER = '// Generated by tessarin/l10n/tools/catalogue.py from tessarin/l10n/source; do not edit.\n'


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def english_of(e):
    """The English text as a comment shows it: the template, then the forms of each choice."""
    if 'en' not in e.texts:
        return None
    msg = e.messages['en']
    parts = [msg.template]
    for ref, (kind, forms) in msg.choices.items():
        parts.append('{%s}: %s' % (ref, ', '.join('%s "%s"' % (n, t) for n, t in forms.items())))
    return '"' + parts[0] + '"' + ''.join('; ' + p for p in parts[1:])


def generate(entries, out_dir):
    gen = os.path.join(out_dir, 'tessarin', 'l10n', 'generated')
    os.makedirs(gen, exist_ok=True)
    n = len(entries)

    # The interface: one member per key.
    h = [HEADER, '#pragma once\n',
         '// The text catalogue: one member per text. Plain texts take no arguments; texts built from arguments',
         '// take them in the order of their table. Each returns the text in the catalogue\'s language, or the',
         '// English text while that language has none.\n',
         '#include <cstdint>', '#include <string>', '#include <string_view>\n',
         '#include "tessarin/l10n/catalogue_base.h"\n',
         'namespace ui {', 'class BuildContext;', 'class LocalizationsDelegateBase;', '}  // namespace ui\n',
         'namespace tessarin {\n',
         'class AppLocalizations : public l10n::CatalogueBase {',
         ' public:',
         '  // The catalogue that the nearest localisation scope loaded; nullptr outside any scope.',
         '  static const AppLocalizations* of(ui::BuildContext& context);\n']
    cpp = [HEADER, '#include "tessarin/l10n/generated/app_localizations.h"\n',
           '#include "tessarin/l10n/generated/app_localizations_languages.h"\n',
           'namespace tessarin {\n']
    for idx, e in enumerate(entries):
        en = english_of(e)
        if en is not None:
            h.append('  // ' + comment(en))
        args = ', '.join('%s %s' % (CPP_TYPES[p.kind], p.name) for p in e.params)
        h.append('  std::string %s(%s) const;' % (cpp_name(e.key), args))
        if e.params:
            call = 'text(%d, {%s})' % (idx, ', '.join(p.name for p in e.params))
        else:
            call = 'text(%d)' % idx
        cpp.append('std::string AppLocalizations::%s(%s) const { return %s; }' % (cpp_name(e.key), args, call))
    h += ['\n protected:', '  using l10n::CatalogueBase::CatalogueBase;', '};\n', '}  // namespace tessarin', '']
    langs_h = [HEADER, '#pragma once\n', '// The eight language classes of the catalogue.\n',
               '#include "tessarin/l10n/generated/app_localizations.h"\n', 'namespace tessarin {\n']
    for lg in LANGS:
        cls = 'AppLocalizations' + lg.capitalize()
        langs_h += ['class %s : public AppLocalizations {' % cls, ' public:', '  %s();' % cls, '};\n']
        cpp.append('%s::%s() : AppLocalizations(l10n::Language::%s) {}' % (cls, cls, lg))
    langs_h += ['}  // namespace tessarin', '']
    cpp += ['\n}  // namespace tessarin', '']
    write_if_changed(os.path.join(gen, 'app_localizations.h'), '\n'.join(h))
    write_if_changed(os.path.join(gen, 'app_localizations_languages.h'), '\n'.join(langs_h))
    write_if_changed(os.path.join(gen, 'app_localizations.cpp'), '\n'.join(cpp))
    for lg in LANGS:
        write_if_changed(os.path.join(gen, 'app_localizations_%s.h' % lg),
                         HEADER + '#pragma once\n\n#include "tessarin/l10n/generated/app_localizations_languages.h"\n')

    # The tables: per language, the compiled messages in one block, and each key's offset into it.
    for lg in LANGS:
        blob, offsets, pos = [], [], 0
        for e in entries:
            value = e.texts.get('en' if e.same else lg)
            if value is None:
                offsets.append(None)
                continue
            m = compile_message(e, read_message(value))
            offsets.append(pos)
            blob.append(m)
            pos += len(m.encode('utf-8')) + 1
        t = [HEADER, '#include "tessarin/l10n/catalogue_tables.h"\n', 'namespace tessarin::l10n::tables {\n',
             'namespace {', 'const char kText[] =']
        t += ['    ' + c_string(m + '\x00') for m in blob] or ['    ""']
        t += ['    ;', 'const uint32_t kOffset[%d] = {' % n]
        row = []
        for o in offsets:
            row.append('kNone' if o is None else str(o))
            if len(row) == 16:
                t.append('    ' + ', '.join(row) + ',')
                row = []
        if row:
            t.append('    ' + ', '.join(row) + ',')
        t += ['};', '}  // namespace\n', 'extern const Table k%s{kText, kOffset};\n' % lg.capitalize(),
              '}  // namespace tessarin::l10n::tables', '']
        write_if_changed(os.path.join(gen, 'catalogue_%s.cpp' % lg), '\n'.join(t))

    # Key names and the Arabic-digit overrides.
    k = [HEADER, '#include "tessarin/l10n/catalogue_tables.h"\n', 'namespace tessarin::l10n::tables {\n',
         'const uint16_t kKeyCount = %d;\n' % n, 'const char* const kKeyName[%d] = {' % n]
    k += ['    "%s",' % e.key for e in entries]
    k += ['};\n', '// The keys whose Arabic text is rewritten into the device\'s digits.',
          'const uint16_t kArabicDigitKey[] = {']
    digits = [i for i, e in enumerate(entries) if e.digits]
    k += ['    ' + ', '.join(str(i) for i in digits[j:j + 16]) + ',' for j in range(0, len(digits), 16)]
    k += ['};', 'const uint16_t kArabicDigitKeyCount = %d;\n' % len(digits), '}  // namespace tessarin::l10n::tables', '']
    write_if_changed(os.path.join(gen, 'catalogue_keys.cpp'), '\n'.join(k))


def main(argv):
    if len(argv) >= 2 and argv[0] == 'check':
        # Several directories are checked one after the other, each under a "== DIR" line.
        dirs = [a for a in argv[1:] if not a.startswith('--')]
        failed = False
        for d in dirs:
            if len(dirs) > 1:
                print('== ' + d)
            try:
                entries, tables = load(d)
            except TableError as e:
                print('error: %s' % e)
                failed = True
                continue
            report = check(entries)
            res = resources_for(d)
            v = validate(entries, tables, report, res)
            print_report(report, '--missing' in argv, sys.stdout)
            if '--report' in argv:
                print_validation(v, sys.stdout)
                for w in v.warnings:
                    print('note: ' + w)
            failed = failed or bool(report.errors)
        return 1 if failed else 0
    if len(argv) in (3, 5) and argv[0] == 'generate':
        links = os.path.join(os.path.dirname(os.path.abspath(argv[1])), 'links.json')
        if len(argv) == 5 and argv[3] == '--links':
            links = argv[4]
        try:
            entries, tables = load(argv[1])
            LINKS.update(read_json(links, {}).get('links', {}))
        except (TableError, ValueError) as e:
            print('error: %s' % e, file=sys.stderr)
            return 1
        report = check(entries)
        res = resources_for(argv[1])
        res.links = dict(LINKS)
        validate(entries, tables, report, res)
        if report.errors:
            for e in report.errors:
                print('error: ' + e, file=sys.stderr)
            return 1
        generate(entries, argv[2])
        return 0
    if len(argv) == 3 and argv[0] == 'review':
        try:
            entries, tables = load(argv[1])
        except TableError as e:
            print('error: %s' % e, file=sys.stderr)
            return 1
        report = check(entries)
        res = resources_for(argv[1])
        validate(entries, tables, report, res)
        if report.errors:
            for e in report.errors:
                print('error: ' + e, file=sys.stderr)
            return 1
        write_review(entries, tables, res, argv[2])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
