#!/usr/bin/env python3
"""Writes src/unity_separate.cmake: how the library sources are batched in the
unity build of the libraries (TEV_UNITY_LIBS in cmake/TevPch.cmake).

Each library's sources are put into groups of at most sixteen, compiled as one
file each, so that no two sources of a group could meet: two sources may not
share a group when one of them has a name of its own that the other one uses
or defines as well, that is
- a file-local function, constant or type (unnamed namespace or static), or
- a macro it defines, or
- a name it brings in at namespace scope with `using X::name;` (two sources
  that bring in the same `X::name` may share a group), or
- a name declared in a namespace it brings in whole (`using namespace X;`):
  every name a header of X mentions is taken as one.
Such a name of one source is then never seen by, nor chosen in place of a
name of, another source of its group. The sources of the file's second list
(found by the compiler to meet other sources in ways not told above) are
compiled on their own; this script leaves that list as it is.

    scripts/unity-separate.py          rewrite src/unity_separate.cmake
    scripts/unity-separate.py --check  exit 1 when the file is not up to date
    scripts/unity-separate.py --fresh  make every group anew (moves sources)
"""
import collections
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
SRC = os.path.join(ROOT, 'src')
OUT = os.path.join(SRC, 'unity_separate.cmake')

KEYWORDS = set('''if for while switch return sizeof decltype static_cast const_cast
reinterpret_cast dynamic_cast alignof noexcept catch throw new delete operator
template typename defined else QStringLiteral QLatin1String QByteArrayLiteral
tr'''.split())
# A file-local function defined at namespace scope: a return type, a name and
# an opening parenthesis, and a body or no semicolon on the line (a
# declaration or a call is not one).
FUNCTION = re.compile(r'^\s*(?:static\s+)?(?:inline\s+)?(?:constexpr\s+)?'
                      r'(?:[\w:<>,\*&\s]+?)\s+[\*&]?(\w+)\s*\((?:[^;]*$|.*\{)')


def sources():
    for dirpath, dirnames, filenames in os.walk(SRC):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(('.cpp', '.h')):
                path = os.path.join(dirpath, name)
                yield os.path.relpath(path, SRC), path


def library_of(rel):
    """The library a source belongs to: its area, or the area's screens."""
    parts = rel.split('/')
    return parts[0] + ('/ui' if 'ui' in parts[1:-1] else '')


GROUP_SIZE = 16
# A file-local constant or type at namespace scope: `struct X`, `class X`,
# `enum [class] X`, `using X =`, or a variable with an initialiser.
# A line ending in a semicolon is a declaration unless it holds the body
# (`enum Col { cA, cB };`).
TYPE = re.compile(r'^\s*(?:struct|class|enum(?:\s+class)?|union)\s+(\w+)\b(?:(?=.*\{)|(?!.*;\s*$))')
ALIAS = re.compile(r'^\s*using\s+(\w+)\s*=')
CONSTANT = re.compile(r'^\s*(?:static\s+)?(?:inline\s+)?(?:constexpr\s+|const\s+)'
                      r'[\w:<>,\*&\s]+?\s+[\*&]?(\w+)\s*(?:\[[^\]]*\]\s*)*(?:=|\{|\()')
USING = re.compile(r'^\s*using\s+((?:\w+::)+(\w+))\s*;')
DIRECTIVE = re.compile(r'^\s*using\s+namespace\s+([\w:]+)\s*;')
IDENT = re.compile(r'\b[A-Za-z_]\w*\b')
# Namespaces brought in whole that hold no name a source could also define.
HARMLESS_DIRECTIVES = {'Qt::StringLiterals', 'Qt::Literals::StringLiterals', 'std::literals'}


def own_names(path):
    """The names a source keeps to itself, as (functions, constants and types,
    macros, brought in, namespaces brought in whole): file-local functions,
    constants and types at namespace scope, the macros it defines, the names
    its namespace-scope using-declarations bring in ({name: X::name}) and the
    namespaces of its namespace-scope using-directives."""
    functions, others, macros, brought, directives = set(), set(), set(), {}, set()
    # The brace depth, and the depths at which the open namespaces began
    # (True for an unnamed one): a line at namespace scope is at the depth of
    # the innermost namespace's braces.
    depth, spaces = 0, []
    for line in open(path, encoding='utf-8', errors='replace'):
        code = line.split('//')[0]
        m = re.match(r'^\s*#\s*define\s+(\w+)', code)
        if m:
            macros.add(m.group(1))
        at_scope = depth == len(spaces)
        local = any(unnamed for _, unnamed in spaces) or re.match(r'^\s*static\s', code)
        if at_scope:
            m = USING.match(code)
            if m:
                brought[m.group(2)] = m.group(1)
            m = DIRECTIVE.match(code)
            if m and m.group(1) not in HARMLESS_DIRECTIVES:
                directives.add(m.group(1).split('::')[-1])
        if at_scope and local:
            m = FUNCTION.match(code)
            if m and m.group(1) not in KEYWORDS:
                functions.add(m.group(1))
            for pattern in (TYPE, ALIAS, CONSTANT):
                m = pattern.match(code)
                if m and m.group(1) not in KEYWORDS:
                    others.add(m.group(1))
                    if pattern is CONSTANT:  # int kA = 0, kB = 1;
                        others.update(re.findall(r',\s*(\w+)\s*=', code))
        m = re.match(r'^\s*(?:inline\s+)?namespace\s*([\w:]*)\s*\{', code)
        if m and at_scope:
            spaces.append((depth, not m.group(1)))
        depth += code.count('{') - code.count('}')
        while spaces and depth <= spaces[-1][0]:
            spaces.pop()
    return functions, others - functions, macros, brought, directives


def namespace_names():
    """{namespace: every name mentioned by a header that opens it}, the
    namespace by its last component."""
    names = collections.defaultdict(set)
    for rel, path in sources():
        if rel.endswith('.h'):
            text = re.sub(r'//[^\n]*', '', open(path, encoding='utf-8', errors='replace').read())
            idents = set(IDENT.findall(text))
            for m in re.finditer(r'\bnamespace\s+([\w:]+)\s*\{', text):
                names[m.group(1).split('::')[-1]] |= idents
    return names


NAMESPACE_NAMES = None


def used_names(path):
    """Every name a source mentions, and the names it calls unqualified (a
    file-local function of another source of its group could be chosen
    for such a call)."""
    text = re.sub(r'//[^\n]*', '', open(path, encoding='utf-8', errors='replace').read())
    calls = set(m.group(1) for m in re.finditer(r'(?<![\w.>:~])([A-Za-z_]\w*)\s*\(', text))
    return set(IDENT.findall(text)), calls - KEYWORDS


class Source:
    def __init__(self, rel, path):
        self.rel = rel
        global NAMESPACE_NAMES
        self.functions, self.others, self.macros, self.brought, directives = own_names(path)
        self.own = self.functions | self.others | self.macros
        self.mentioned, self.calls = used_names(path)
        if directives and NAMESPACE_NAMES is None:
            NAMESPACE_NAMES = namespace_names()
        self.whole = set().union(*(NAMESPACE_NAMES.get(n, set()) for n in directives))

    def meets(self, other):
        """Whether the two sources could meet in one group: one's own name
        is another's own name, a name it calls or mentions as a macro, or a
        name that another brings in by a using-declaration or -directive; or
        both bring in one name from different places, or one brings in a
        name the other calls without bringing it in from the same place."""
        brought = {name for name, whence in self.brought.items()
                   if other.brought.get(name, whence) != whence
                   or (name[0].islower() and name in other.calls
                       and other.brought.get(name) != whence)}
        return bool(self.own & (other.own | set(other.brought) | other.whole)
                    or self.functions & other.calls
                    or self.macros & other.mentioned or brought)


def current_groups():
    """The groups the file holds now: {name: [source, ...]}, in file order."""
    if not os.path.exists(OUT):
        return {}
    text = open(OUT, encoding='utf-8').read()
    return {m.group(1): m.group(2).split()
            for m in re.finditer(r'tev_unity_group\((\w+)\n(.*?)\)', text, re.S)}


def groups():
    """{library: [(name, [source, ...]), ...]} for every library source not
    kept by hand. A source stays in the group the file gives it while it
    meets no earlier member of that group, so that adding or changing a
    source moves no other source; the others go to the first group of their
    library with room that they meet nothing in, or to a new one."""
    by_hand = set(kept_by_hand())
    files = collections.defaultdict(dict)
    for rel, path in sources():
        if rel.endswith('.cpp') and '/' in rel and rel not in by_hand:
            files[library_of(rel)][rel] = Source(rel, path)
    before = {} if '--fresh' in sys.argv[1:] else current_groups()
    result = {}
    for library in sorted(files):
        prefix = library.replace('/', '_') + '_'
        placed = []  # (name, [Source, ...])
        kept = set()
        for name, members in before.items():
            if not name.startswith(prefix) or not name[len(prefix):].isdigit():
                continue
            group = []
            for rel in members:
                source = files[library].get(rel)
                if (source and rel not in kept and len(group) < GROUP_SIZE and not any(
                        source.meets(member) or member.meets(source) for member in group)):
                    group.append(source)
                    kept.add(rel)
            placed.append((name, group))
        numbers = [int(name[len(prefix):]) for name, _ in placed]
        # The sources that meet the most others are placed first (a new
        # grouping then needs fewer groups).
        def meetings(source):
            return sum(source.meets(o) or o.meets(source) for o in files[library].values())
        for rel, source in sorted(files[library].items(), key=lambda item: -meetings(item[1])):
            if rel in kept:
                continue
            for _, group in placed:
                if len(group) < GROUP_SIZE and not any(
                        source.meets(member) or member.meets(source) for member in group):
                    group.append(source)
                    break
            else:
                number = max(numbers, default=0) + 1
                numbers.append(number)
                placed.append((prefix + str(number), [source]))
        result[library] = [(name, [source.rel for source in group])
                           for name, group in placed if group]
    return result


def kept_by_hand():
    if not os.path.exists(OUT):
        return []
    text = open(OUT, encoding='utf-8').read()
    m = re.search(r'set\(TEV_UNITY_SEPARATE_LIBS\n(.*?)\)', text, re.S)
    return [l.strip() for l in m.group(1).splitlines() if l.strip()] if m else []


def render():
    lines = [
        '# How the library sources are batched in the unity build of the libraries',
        '# (TEV_UNITY_LIBS, cmake/TevPch.cmake), paths relative to src/.',
        '# The groups are written by scripts/unity-separate.py (see there how they',
        '# are made); run it after adding a library source. The list at the end',
        '# holds the sources whose names stopped the compiler in a group: they are',
        '# compiled on their own. Add such a source there, or make its names',
        '# specific to it. A source in no group is compiled on its own as well.',
    ]
    for library, members in groups().items():
        for name, group in members:
            lines.append('tev_unity_group(%s' % name)
            lines += ['  ' + rel for rel in group]
            lines.append(')')
    lines.append('set(TEV_UNITY_SEPARATE_LIBS')
    lines += ['  ' + rel for rel in kept_by_hand()]
    lines.append(')')
    return '\n'.join(lines) + '\n'


def main():
    text = render()
    if '--check' in sys.argv[1:]:
        current = open(OUT, encoding='utf-8').read() if os.path.exists(OUT) else ''
        if current != text:
            print('src/unity_separate.cmake is not up to date: run scripts/unity-separate.py', file=sys.stderr)
            return 1
        return 0
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
