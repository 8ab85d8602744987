#!/usr/bin/env python3
"""Give every namespace one area: an area's part of a shared module moves
into the area's own namespace.

A module namespace (`kyotu`, `func`, `D9_Cal`, ...) lives in its home area
(HOME below). A block `namespace <module> { ... }` found in a file of any
other area is renamed to that area's namespace (AREA_NS), and every
qualified use of a name declared in such a block (`kyotu::Foo`) is
rewritten to the new namespace (`app::Foo`) across src/, tests/, bench/,
fuzz/ and the Markdown maps (docs/architecture.md, docs/glossary.md, the
area READMEs; docs/decisions.md is a record and is left as written).
Unqualified uses of a module's names from inside a block of the same module
that now lives elsewhere are qualified.

The script is driven by the tables below, finds the blocks itself (so it
can run on any later tree), refuses to run when a moved name collides with
a name of the target namespace or of another part of the module, and is
idempotent: a second run finds nothing to move and changes nothing.

    python3 scripts/dev/rename-namespaces.py          # rewrite the tree
    python3 scripts/dev/rename-namespaces.py --dry-run  # list the moves
"""
import argparse
import collections
import os
import re
import sys

# Module namespace -> the area that holds it.
HOME = {
    'kyotu': 'common',
    'func': 'common',
    'Module2': 'common',
    'mdlChgSQL': 'app',
    'modDBCommon': 'app',
    'Edit_S1': 'finishlist',
    'Saimoku': 'masters',
    'D9_Cal': 'takeoff',
    'chkporland': 'takeoff',
    'fittings': 'fittings',
}

# Area folder -> the area's own namespace. The helpers of `common` are the
# system's shared module, `kyotu`.
AREA_NS = {
    'app': 'app',
    'calc': 'calc',
    'common': 'kyotu',
    'exchange': 'exchange',
    'finishlist': 'finishlist',
    'fittings': 'fittings',
    'masters': 'masters',
    'projects': 'projects',
    'shell': 'shell',
    'takeoff': 'takeoff',
}

# (block name, area) -> target namespace, where the plain rule does not fit.
SPECIAL = {
    ('fittings::calc', 'calc'): 'calc',
    ('takeoff::layout', 'finishlist'): 'finishlist::layout',
}

CODE_ROOTS = ['src', 'tests', 'bench', 'fuzz']
DOCS = ['docs/architecture.md', 'docs/glossary.md']
CODE_EXT = re.compile(r'\.(h|hpp|cpp|cc|cxx)$')


def strip(src, comments=True):
    """Blank comments and string literals, keeping offsets and newlines
    (with comments=False only the string literals)."""
    out = list(src)
    i, n = 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith('//', i):
            j = src.find('\n', i)
            j = n if j < 0 else j
            for k in range(i, j if comments else i):
                out[k] = ' '
            i = j
        elif src.startswith('/*', i):
            j = src.find('*/', i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j if comments else i):
                if out[k] != '\n':
                    out[k] = ' '
            i = j
        elif c == 'R' and src.startswith('R"', i) and (i == 0 or not (src[i - 1].isalnum() or src[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', src[i:])
            if not m:
                i += 1
                continue
            end = ')' + m.group(1) + '"'
            j = src.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            for k in range(i + 2, j - 1):
                if out[k] != '\n':
                    out[k] = ' '
            i = j
        elif c == '"' or (c == "'" and char_literal_at(src, i)):
            j = i + 1
            while j < n and src[j] != c and src[j] != '\n':
                if src[j] == '\\':
                    j += 1
                j += 1
            for k in range(i + 1, min(j, n)):
                if out[k] != '\n':
                    out[k] = ' '
            i = j + 1
        else:
            i += 1
    return ''.join(out)


def char_literal_at(src, i):
    """A quote opens a character literal unless it separates digits (1'000)."""
    w = re.search(r'[\w]*$', src[max(0, i - 64):i]).group(0)
    if not w or w in ('u', 'U', 'L', 'u8'):
        return True
    return not w[0].isdigit()


TOKEN = re.compile(r'[{}]|\bnamespace\s+[A-Za-z_]\w*(?:::[A-Za-z_]\w*)*\s*\{')
FWD = re.compile(r'\s*((class|struct|enum\s+class|enum)\s+\w+(\s*:\s*[\w:]+)?\s*;\s*)*')


def blocks(stripped):
    """Top-level namespace blocks: dicts with name, start, open, end."""
    res, stack = [], []
    for m in TOKEN.finditer(stripped):
        t = m.group(0)
        if t == '{':
            stack.append(None)
        elif t == '}':
            if stack:
                e = stack.pop()
                if e is not None:
                    e['end'] = m.end()
                    if e['depth'] == 0:
                        res.append(e)
        else:
            name = re.match(r'namespace\s+(\S+?)\s*\{', t).group(1)
            stack.append({'name': name, 'start': m.start(), 'open': m.end(), 'depth': len(stack)})
    return res


def forward_only(body):
    """True when a block holds nothing but forward declarations."""
    while True:
        m = re.search(r'namespace\s+\w+(::\w+)*\s*\{([^{}]*)\}', body)
        if not m:
            break
        if not FWD.fullmatch(m.group(2)):
            return False
        body = body[:m.start()] + body[m.end():]
    return bool(FWD.fullmatch(body))


def skip_balanced(s, i, op, cl):
    depth = 0
    while i < len(s):
        if s[i] == op:
            depth += 1
        elif s[i] == cl:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


KEYWORDS = {'const', 'constexpr', 'inline', 'static', 'extern', 'int', 'bool', 'double', 'char', 'void',
            'long', 'short', 'unsigned', 'signed', 'auto', 'operator', 'return', 'explicit', 'noexcept',
            'override', 'final', 'virtual', 'friend', 'typename', 'template', 'using', 'typedef', 'mutable',
            'thread_local', 'volatile', 'sizeof', 'decltype', 'nullptr', 'true', 'false', 'consteval',
            'constinit', 'default', 'delete', 'if', 'else', 'for', 'while', 'do', 'switch', 'case', 'break',
            'continue', 'goto', 'try', 'catch', 'throw', 'new', 'this', 'class', 'struct', 'enum', 'union',
            'namespace', 'public', 'private', 'protected', 'static_assert', 'static_cast', 'const_cast',
            'reinterpret_cast', 'dynamic_cast', 'float', 'wchar_t', 'char16_t', 'char32_t', 'char8_t',
            'register', 'alignas', 'alignof', 'typeid', 'asm', 'concept', 'requires', 'co_return', 'co_await',
            'co_yield', 'export', 'and', 'or', 'not', 'emit', 'signals', 'slots', 'Q_OBJECT'}


def declared_names(body, fwds=None):
    """Names a namespace block declares at its own level (heuristic).
    Forward declarations are not counted; they go to `fwds` as
    (start, end, keyword, name) when a list is given."""
    names = set()
    i, n = 0, len(body)
    stmt_start = 0
    while i < n:
        c = body[i]
        if c == '(':
            i = skip_balanced(body, i, '(', ')')
            continue
        if c == '[':
            i = skip_balanced(body, i, '[', ']')
            continue
        if c in '{;':
            head = body[stmt_start:i]
            end = i + 1
            if c == '{':
                end = skip_balanced(body, i, '{', '}')
                inner = body[i + 1:end - 1]
            else:
                inner = ''
            fm = re.fullmatch(r'\s*(class|struct)\s+(\w+)\s*', head) if c == ';' else None
            if fm:
                if fwds is not None:
                    fwds.append((stmt_start + fm.start(1), i + 1, fm.group(1), fm.group(2)))
            else:
                names |= names_of(head, inner, c)
            if c == '{':
                # a brace-initialised variable or a class ends with ';'
                m = re.match(r'\s*[\w\s,*&]*;', body[end:])
                if m and re.match(r'\s*(class|struct|union|enum)\b', strip_template(head)):
                    for nm in re.findall(r'\w+', m.group(0)):
                        names.add(nm)
                    end += m.end()
                elif re.search(r'=\s*$', head) or not re.search(r'\)\s*(const|noexcept|override|->[^{]*)?\s*$', head):
                    m2 = re.match(r'\s*;', body[end:])
                    if m2:
                        end += m2.end()
            i = stmt_start = end
            continue
        i += 1
    return {x for x in names if x and x not in KEYWORDS and not x.isdigit()}


def strip_template(head):
    head = head.strip()
    while head.startswith('template'):
        j = head.find('<')
        if j < 0:
            break
        head = head[skip_balanced(head, j, '<', '>'):].strip()
    return head


def names_of(head, inner, term):
    head = strip_template(head)
    head = re.sub(r'\[\[[^\]]*\]\]', ' ', head).strip()
    if not head or head.startswith('#'):
        return set()
    head = re.sub(r'^\s*(Q_NAMESPACE|Q_ENUM_NS\([^)]*\)|Q_DECLARE_\w+\([^)]*\))\s*', '', head)
    if re.match(r'namespace\b', head):
        m = re.match(r'namespace\s+(\w+)\s*$', head)
        return {m.group(1)} if m and term == '{' else set()  # no aliases, no anonymous blocks
    m = re.match(r'using\s+(\w+)\s*=', head)
    if m:
        return {m.group(1)}
    if re.match(r'using\b', head):
        return set()
    m = re.match(r'(?:enum)\s+(class|struct)?\s*(\w+)?', head)
    if m:
        out = {m.group(2)} if m.group(2) else set()
        if not m.group(1) and term == '{':
            for part in inner.split(','):
                mm = re.match(r'\s*(\w+)', part)
                if mm:
                    out.add(mm.group(1))
        return out
    m = re.match(r'(?:class|struct|union)\s+(?:\w+\s+)?(\w+)\s*(final)?\s*(:|$)', head)
    if m and '(' not in head:
        return {m.group(1)}
    if re.match(r'typedef\b', head):
        ids = re.findall(r'\w+', head)
        return {ids[-1]} if ids else set()
    if 'operator' in head:
        return set()
    # a function or a variable: the name before '(' or before '=' / '{' / '['
    m = re.search(r'(\w+)\s*\(', head)
    eq = head.find('=')
    if m and (eq < 0 or m.start() < eq):
        qual = re.search(r'(\w+)\s*::\s*' + re.escape(m.group(1)) + r'\s*\($', head[:m.end()])
        if qual:
            return set()  # a definition of a member
        return {m.group(1)}
    cut = head if eq < 0 else head[:eq]
    cut = re.sub(r'\[.*$', '', cut)
    ids = re.findall(r'[A-Za-z_]\w*', cut)
    if ids:
        return {ids[-1]}
    return set()


TYPE_WORDS = {'int', 'bool', 'double', 'char', 'void', 'long', 'short', 'unsigned', 'signed', 'auto', 'float',
              'const', 'constexpr'}
CALL_PREV = set('(,=;{}!?:+-/|^%[<>')
CALL_WORDS = {'return', 'else', 'case', 'throw', 'co_return', 'co_await', 'do', 'public', 'protected',
              'private', 'virtual', 'new', 'typename'}


def is_use(s, pos, nm):
    """True when the name at pos is used (called, named as a type or a
    scope), not declared."""
    before = s[:pos].rstrip()
    if re.search(r'\b(class|struct|enum|union|namespace|goto|using)$', before):
        return False
    after = s[pos + len(nm):].lstrip()
    if re.match(r'=(?!=)', after):
        return False  # a declarator (or an assignment to it)
    if after.startswith('::') or after.startswith('<'):
        return True
    if re.match(r'[&*]*\s*[A-Za-z_]', after) or re.match(r'[&*]+\s*[,)>]', after):
        return True  # a type
    if not before or before.endswith('&&'):
        return True
    if before[-1] in CALL_PREV:
        if before[-1] == '>' and not before.endswith('->'):
            return False  # a template type before a declared name
        return True
    w = re.search(r'(\w+)$', before)
    return bool(w and w.group(1) in CALL_WORDS)


def local_names(text):
    """Names the text declares as variables, parameters or members."""
    return {m.group(2) for m in re.finditer(r'(\w+|[>&*])\s+[&*]*([A-Za-z_]\w*)\s*(?=[,)=;{\[]|:(?!:))', text)
            if m.group(1) not in CALL_WORDS and (m.group(1) not in KEYWORDS or m.group(1) in TYPE_WORDS)}


def area_of(path):
    parts = path.split(os.sep)
    if parts[0] == 'src' and len(parts) > 2:
        return parts[1]
    return None


def code_files(root):
    for r in CODE_ROOTS:
        for dp, dn, fn in os.walk(os.path.join(root, r)):
            dn[:] = sorted(d for d in dn if not d.startswith('build'))
            for f in sorted(fn):
                if CODE_EXT.search(f):
                    yield os.path.relpath(os.path.join(dp, f), root)


def md_files(root):
    out = [d for d in DOCS if os.path.exists(os.path.join(root, d))]
    for dp, dn, fn in os.walk(os.path.join(root, 'src')):
        for f in fn:
            if f.endswith('.md'):
                out.append(os.path.relpath(os.path.join(dp, f), root))
    return sorted(out)


def target_of(name, area):
    if (name, area) in SPECIAL:
        return SPECIAL[(name, area)]
    top, _, rest = name.partition('::')
    if top not in HOME or area is None or HOME[top] == area or area not in AREA_NS:
        return None
    ns = AREA_NS[area]
    return ns + ('::' + rest if rest else '')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--dry-run', action='store_true')
    ap.add_argument('--root', default=os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..')))
    args = ap.parse_args()
    root = args.root

    texts, stripped = {}, {}
    for p in code_files(root):
        texts[p] = open(os.path.join(root, p), encoding='utf-8').read()
        stripped[p] = strip(texts[p])

    # Every part of every module, and every block of every area namespace.
    parts = collections.defaultdict(set)        # (module path, target or None) -> names
    area_names = collections.defaultdict(set)   # namespace path -> names declared
    moves = []                                  # (path, block, old, new)
    using_of = {}                               # (module, name) -> where a `using` takes it from
    for p, s in stripped.items():
        area = area_of(p)
        for b in blocks(s):
            body = s[b['open']:b['end'] - 1]
            if forward_only(body):
                continue
            names = declared_names(body)
            for um in re.finditer(r'(?:^|[;{}])\s*using\s+((?:::)?(?:\w+::)+)(\w+)\s*;', body):
                if b['name'] in HOME and target_of(b['name'], area) is None:
                    names.add(um.group(2))
                    using_of[(b['name'], um.group(2))] = um.group(1).rstrip(':')
            tgt = target_of(b['name'], area) if area else None
            top = b['name'].split('::')[0]
            if top in HOME or b['name'] in {k[0] for k in SPECIAL}:
                parts[(b['name'], tgt)] |= names
            if tgt is None:
                area_names[b['name']] |= names
            else:
                moves.append((p, b, b['name'], tgt))

    if not moves:
        print('nothing to move')
        return 0

    # Refuse collisions: a moved name must be new in its target namespace and
    # belong to one part of its module only.
    problems = []
    moved = collections.defaultdict(dict)       # old module path -> {name: new namespace}
    for (old, tgt), names in parts.items():
        if tgt is None:
            continue
        for nm in sorted(names):
            if nm in area_names.get(tgt, set()):
                problems.append(f'{old}::{nm} -> {tgt}: {tgt} already declares {nm}')
            for (o2, t2), n2 in parts.items():
                if o2 == old and t2 != tgt and nm in n2:
                    problems.append(f'{old}::{nm} is declared in two parts ({tgt}, {t2 or "home"})')
            moved[old][nm] = tgt
    if problems:
        print('\n'.join(sorted(set(problems))), file=sys.stderr)
        return 1

    for old in sorted(moved):
        by = collections.defaultdict(list)
        for nm, t in moved[old].items():
            by[t].append(nm)
        for t in sorted(by):
            print(f"{old} -> {t}: {len(by[t])} names" + (": " + " ".join(sorted(by[t])) if args.dry_run else ""))
    if args.dry_run:
        return 0

    home_names = collections.defaultdict(set)   # module path -> names of the parts that stay
    for (o, tg), names in parts.items():
        if tg is None:
            home_names[o] |= names
    pats = []
    for old, names in moved.items():
        alt = '|'.join(sorted(map(re.escape, names), key=len, reverse=True))
        pats.append((names, re.compile(r'(?<![\w:])(?:::)?' + re.escape(old) + r'::(' + alt + r')\b')))

    def qualified(s):
        # module::name -> target::name
        for names, rx in pats:
            for m in rx.finditer(s):
                yield (m.start(), m.end(), names[m.group(1)] + '::' + m.group(1))

    changed = set()
    for p in sorted(texts):
        t, s, area = texts[p], stripped[p], area_of(p)
        edits = list(qualified(strip(t, comments=False)))  # comments name them too
        # a nested module path named from inside its parent (`layout::ss` inside takeoff)
        for old, names in moved.items():
            if '::' not in old:
                continue
            parent, last = old.rsplit('::', 1)
            alt = '|'.join(sorted(map(re.escape, names), key=len, reverse=True))
            rx = re.compile(r'(?<![\w:])' + re.escape(last) + r'::(' + alt + r')\b')
            for b in blocks(s):
                if b['name'] == parent or b['name'].startswith(parent + '::'):
                    for m in rx.finditer(s, b['open'], b['end']):
                        edits.append((m.start(), m.end(), names[m.group(1)] + '::' + m.group(1)))
        for b in blocks(s):
            old = b['name']
            if old not in moved and old not in home_names:
                continue
            tgt = target_of(old, area) if area else None
            if forward_only(s[b['open']:b['end'] - 1]):
                # forward declarations follow their names
                fwds = []
                declared_names(s[b['open']:b['end'] - 1], fwds)
                for f0, f1, kw, nm in fwds:
                    nt = moved.get(old, {}).get(nm)
                    if nt is not None:
                        edits.append((b['open'] + f0, b['open'] + f1, ''))
                        edits.append((b['start'], b['start'], f'namespace {nt} {{ {kw} {nm}; }}\n'))
                continue
            if tgt is not None:
                # 1. the block itself, and its closing comment
                hm = re.match(r'namespace\s+', s[b['start']:])
                a0 = b['start'] + hm.end()
                edits.append((a0, a0 + len(old), tgt))
                line_end = t.find('\n', b['end'])
                line_end = len(t) if line_end < 0 else line_end
                cm = re.match(r'\s*//\s*namespace\s+' + re.escape(old) + r'\b', t[b['end']:line_end])
                if cm:
                    edits.append((b['end'] + cm.end() - len(old), b['end'] + cm.end(), tgt))
                # forward declarations of names that stay keep the module's namespace
                fwds = []
                declared_names(s[b['open']:b['end'] - 1], fwds)
                for f0, f1, kw, nm in fwds:
                    if moved.get(old, {}).get(nm) != tgt:
                        edits.append((b['open'] + f0, b['open'] + f1, ''))
                        edits.append((b['start'], b['start'], f'namespace {old} {{ {kw} {nm}; }}\n'))
            # 2. unqualified names of the module that now live elsewhere
            own = {n for n, x in moved.get(old, {}).items() if x == tgt} if tgt else set()
            body = s[b['open']:b['end'] - 1]
            local = local_names(body)
            for m in re.finditer(r'(?<![\w:.>~])([A-Za-z_]\w*)\b(?!\s*::\s*~)', body):
                nm = m.group(1)
                if nm in own or (nm in local and nm not in moved.get(old, {})):
                    continue
                if nm in moved.get(old, {}) and moved[old][nm] != tgt:
                    pre = moved[old][nm]
                elif tgt is not None and nm in home_names.get(old, set()):
                    pre = using_of.get((old, nm), old)
                    if (old, nm) in using_of and re.search(
                            r'\busing\s+(::)?' + re.escape(pre.lstrip(':')) + r'::' + nm + r'\s*;', s[:b['start']]):
                        continue  # the file takes the name in itself
                else:
                    continue
                pos = b['open'] + m.start()
                if not is_use(s, pos, nm):
                    continue
                edits.append((pos, pos, pre + '::'))
        # 3. files that open a module with `using namespace`
        spans = [(b['start'], b['end']) for b in blocks(s) if b['name'] in moved or b['name'] in home_names]
        for um in re.finditer(r'\busing\s+namespace\s+(\w+)\s*;', s):
            old = um.group(1)
            if old not in moved:
                continue
            keeps = False
            file_local = local_names(s)
            for m in re.finditer(r'(?<![\w:.>~])([A-Za-z_]\w*)\b', s[um.end():]):
                pos = um.end() + m.start()
                nm = m.group(1)
                if nm in home_names.get(old, set()) and (old, nm) not in using_of and nm not in file_local \
                        and is_use(s, pos, nm):
                    keeps = True
                if nm not in moved[old] or any(a0 <= pos < b0 for a0, b0 in spans):
                    continue
                if not is_use(s, pos, nm):
                    continue
                edits.append((pos, pos, moved[old][nm] + '::'))
            if not keeps:
                # nothing of the module is left to open
                a0, b0 = um.start(), um.end()
                ls, le = s.rfind('\n', 0, a0) + 1, s.find('\n', b0)
                if not s[ls:a0].strip() and not s[b0:le].strip():
                    a0, b0 = ls, le + 1
                edits.append((a0, b0, ''))
        if not edits:
            continue
        edits = sorted(set(edits), key=lambda e: (e[0], e[1], -len(e[2])))
        out, last = [], 0
        for a0, b0, rep in edits:
            if a0 < last:
                continue
            out.append(t[last:a0])
            out.append(rep)
            last = b0
        out.append(t[last:])
        t2 = ''.join(out)
        # blocks left empty by the moved forward declarations, blank lines left by them
        t2 = re.sub(r'\nnamespace \w+ \{\s*\}[^\n]*', '', t2)
        t2 = re.sub(r'(\nnamespace [\w:]+ \{\n)\n\n+', r'\1\n', t2)
        if t2 != t:
            texts[p] = t2
            changed.add(p)

    for p in sorted(changed):
        with open(os.path.join(root, p), 'w', encoding='utf-8') as f:
            f.write(texts[p])

    def requalify(text):
        hits = sorted(qualified(text))
        out, last = [], 0
        for a0, b0, rep in hits:
            if a0 < last:
                continue
            out.append(text[last:a0])
            out.append(rep)
            last = b0
        out.append(text[last:])
        return ''.join(out)

    # 4. the maps
    for p in md_files(root):
        full = os.path.join(root, p)
        t = open(full, encoding='utf-8').read()
        t2 = requalify(t)
        if t2 != t:
            with open(full, 'w', encoding='utf-8') as f:
                f.write(t2)
            changed.add(p)
    print(f'{len(changed)} files changed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
