#!/usr/bin/env python3
"""Finds coroutines of a view's State or of a notifier that can resume into an owner that is gone.

A State's or a ChangeNotifier's member coroutines are bound to its scope by the runtime
(runtime/future.h): once it is disposed none resumes. A lambda coroutine inside one is not a
member: when it captures its owner (`this`, `self`, `&` or `=`), then after each co_await the
next thing it does must be one of
  - nothing (a co_return, the closing brace);
  - a guard: an `if` whose condition asks `expired()` (the State's lifetime) and that returns;
  - a log line (ZandrelLogger::...), then one of the above;
or the await is bound to the State's scope (`co_await ...scope().bind(...)`). A line may say
`// awaits: no state` when what follows uses no State.

  check_state_awaits.py [root]   (default: the tree this script is in); exit 1 on a finding.
"""

import os
import re
import sys

DIRS = ["tessarin/screens", "tessarin/components", "tessarin/widgets", "tessarin/previews", "tessarin/app",
        "tessarin/backend", "tessarin/services", "tessarin/utils", "tessarin/viewmodels"]
ALLOW = "awaits: no state"
PLAIN = re.compile(r"[/\"']")


def strip(text):
    """Comments and string literals blanked (newlines kept); allow markers kept as a token."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            comment = text[i:j]
            out.append("@ALLOW@" + " " * (j - i - 7) if ALLOW in comment else " " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == '"' or c == "'":
            # Raw strings are rare in views; plain literals are enough here.
            if c == '"' and i > 0 and text[i - 1] == "R":
                m = re.match(r'"([^(]*)\(', text[i:])
                end = text.find(")" + (m.group(1) if m else "") + '"', i)
                j = n if end < 0 else end + len(m.group(1) if m else "") + 2
            else:
                j = i + 1
                while j < n and text[j] != c:
                    j += 2 if text[j] == "\\" else 1
                j += 1
            out.append(c + re.sub(r"[^\n]", " ", text[i + 1 : j - 1]) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            # Plain code up to the next character that may open a comment or a literal.
            m = PLAIN.search(text, i + 1)
            j = n if m is None else m.start()
            out.append(text[i:j])
            i = j
    return "".join(out)


def match_brace(s, i):
    """Index just past the brace block opening at s[i] == '{'."""
    depth = 0
    for j in range(i, len(s)):
        if s[j] == "{":
            depth += 1
        elif s[j] == "}":
            depth -= 1
            if depth == 0:
                return j + 1
    return len(s)


def statement_end(s, i):
    """Index just past the ';' ending the statement that contains s[i] (same nesting)."""
    depth = 0
    for j in range(i, len(s)):
        c = s[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                if c == "}":
                    return j  # the statement was the last expression of an enclosing block
                continue  # the await sat inside a call or a condition: its statement goes on
            depth -= 1
        elif c == ";" and depth == 0:
            return j + 1
    return len(s)


def skip_space(s, i):
    while i < len(s) and s[i].isspace():
        i += 1
    return i


def skip_statement(s, i):
    """Past one statement starting at i (a block, an if/else chain, or up to ';')."""
    i = skip_space(s, i)
    if s.startswith("{", i):
        return match_brace(s, i)
    m = re.match(r"(if|for|while|switch)\s*\(", s[i:])
    if m:
        j = i + m.end() - 1
        depth = 0
        for k in range(j, len(s)):
            if s[k] == "(":
                depth += 1
            elif s[k] == ")":
                depth -= 1
                if depth == 0:
                    j = k + 1
                    break
        j = skip_statement(s, j)
        k = skip_space(s, j)
        if m.group(1) == "if" and re.match(r"else\b", s[k:]):
            return skip_statement(s, k + 4)
        return j
    return statement_end(s, i)


def next_is_safe(s, i, body_end):
    """Whether what runs after the statement ending at i is safe (see the module's text)."""
    while True:
        i = skip_space(s, i)
        if i >= body_end:
            return True
        if s.startswith("@ALLOW@", i):
            return True
        if s[i] == "}":
            # The end of a branch: what follows the whole if/else chain runs next.
            i += 1
            k = skip_space(s, i)
            if re.match(r"else\b", s[k:]):
                i = skip_statement(s, k + 4)
            continue
        if s[i] == ";":
            i += 1
            continue
        rest = s[i:body_end]
        if re.match(r"co_return\b|return\b|break\s*;|continue\s*;", rest):
            return True
        if re.match(r"ZandrelLogger::", rest):
            i = statement_end(s, i)
            continue
        m = re.match(r"if\s*\(", rest)
        if m:
            end = skip_statement(s, i)
            guard = s[i:end]
            condition = guard[: guard.find("co_return") if "co_return" in guard else len(guard)]
            if re.search(r"expired\(\)", condition) and re.search(r"co_return|return\b", guard):
                return True
            # `if (!alive.expired() && ...) <use>`: the use is behind the check.
            if re.match(r"if\s*\(\s*!\s*\w+(?:\.|->)expired\(\)\s*(?:&&|\))", guard):
                return True
            return False
        return False


def state_classes(files):
    """The States, and the notifiers: ChangeNotifier's subclasses, through any depth."""
    names = set()
    bases = {}
    for path, text in files.items():
        for m in re.finditer(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{", text):
            if re.search(r"\bState\s*<", m.group(2)) or re.search(r"\bStateBase\b", m.group(2)):
                names.add(m.group(1))
            bases[m.group(1)] = set(re.findall(r"\w+", m.group(2)))
    notifiers = {"ChangeNotifier", "ValueNotifier"}
    while True:
        more = {name for name, of in bases.items() if name not in notifiers and of & notifiers}
        if not more:
            break
        notifiers |= more
    return names | (notifiers - {"ChangeNotifier", "ValueNotifier"})


MEMBER = re.compile(r"\b(\w+)::~?\w+\s*\(")
LAMBDA = re.compile(r"\[([^\]]*)\]\s*\([^)]*\)\s*(?:mutable\s*)?->\s*(?:runtime::)?Future<[^{;]*\{")


def state_scopes(s, names):
    """(start, end) of every State class body and every member defined outside it."""
    scopes = []
    for m in re.finditer(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*[^{;]*\{", s):
        if m.group(1) in names:
            scopes.append((m.end() - 1, match_brace(s, m.end() - 1)))
    # One pass for every class's members (a pass a name was most of the check's time).
    members = {}
    for m in MEMBER.finditer(s):
        if m.group(1) in names:
            members.setdefault(m.group(1), []).append(m.end())
    for name in names:
        for after in members.get(name, ()):
            j = s.find("{", after)
            if j >= 0:
                scopes.append((j, match_brace(s, j)))
    return scopes


def lambdas(s, start, end):
    """(body start, body end, captures the State) of every lambda coroutine in s[start:end]."""
    out = []
    for m in LAMBDA.finditer(s, start, end):
        captures = m.group(1)
        state = bool(re.search(r"\bthis\b|\bself\b|^\s*[&=]\s*(,|$)", captures))
        b = m.end() - 1
        out.append((b, match_brace(s, b), state))
    return out


def check(root):
    files = {}
    for d in DIRS:
        for base, _, names in os.walk(os.path.join(root, d)):
            if os.sep + "tests" in base + os.sep:
                continue
            for f in names:
                if f.endswith((".cpp", ".h")):
                    p = os.path.join(base, f)
                    with open(p, encoding="utf-8") as fh:
                        files[p] = strip(fh.read())
    names = state_classes(files)
    findings = []
    for path, s in files.items():
        seen = set()
        for start, end in state_scopes(s, names):
            inner = lambdas(s, start, end)
            for m in re.finditer(r"\bco_await\b", s[start:end]):
                at = start + m.start()
                if at in seen:
                    continue
                seen.add(at)
                # The innermost lambda around the await; none: a member of the State, bound to it.
                around = [l for l in inner if l[0] < at < l[1]]
                if not around:
                    continue
                body_start, body_end, captures_state = max(around, key=lambda l: l[0])
                if not captures_state:
                    continue
                if re.match(r"co_await\s+(?:\w+(?:\.|->))?scope\(\)\.bind\(", s[at:]):
                    continue
                if not next_is_safe(s, statement_end(s, at), body_end):
                    line = s.count("\n", 0, at) + 1
                    findings.append(f"{os.path.relpath(path, root)}:{line}: the State or notifier is used after this "
                                    "co_await in a lambda that captures it, without a check that it is alive "
                                    "(or scope().bind)")
    return findings


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    findings = check(root)
    for f in sorted(findings):
        print(f)
    if findings:
        print(f"check_state_awaits: {len(findings)} finding(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
