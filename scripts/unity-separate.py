#!/usr/bin/env python3
"""Writes src/unity_separate.cmake: the library sources compiled on their own
in the unity build of the libraries (TEV_UNITY_LIBS in cmake/TevPch.cmake).

A source is listed when, batched with other sources of its library, one of
its names could meet or be chosen in place of another's:
- it defines a file-local function (unnamed namespace or static) whose name
  another source of its library also defines file-locally (all but the first
  of them are listed);
- it defines a file-local function whose name a header of src/ declares at
  namespace scope (a later source of the batch could call it instead of the
  header's);
- it defines a macro.
Other meetings (file-local constants or types of one name) stop the compiler;
their sources are kept in the file's second list, which this script leaves
as it is.

    scripts/unity-separate.py          rewrite src/unity_separate.cmake
    scripts/unity-separate.py --check  exit 1 when the file is not up to date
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
template typename defined else'''.split())
# A file-local function defined at namespace scope: a return type, a name and
# an opening parenthesis, no semicolon (a declaration or a call is not one).
FUNCTION = re.compile(r'^\s*(?:static\s+)?(?:inline\s+)?(?:constexpr\s+)?'
                      r'(?:[\w:<>,\*&\s]+?)\s+[\*&]?(\w+)\s*\([^;]*$')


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


def header_names():
    names = set()
    for rel, path in sources():
        if not rel.endswith('.h'):
            continue
        for line in open(path, encoding='utf-8', errors='replace'):
            code = line.split('//')[0]
            if code[:1].isspace():  # class members and bodies are indented
                continue
            names.update(m.group(1) for m in re.finditer(r'\b([A-Za-z_]\w*)\s*\(', code))
    return names - KEYWORDS


def file_local_functions(path):
    """Names of the file-local functions of a source, and whether it defines a macro."""
    names, macro = set(), False
    depth, unnamed = 0, []
    for line in open(path, encoding='utf-8', errors='replace'):
        code = line.split('//')[0]
        if re.match(r'^\s*#\s*define\s', code):
            macro = True
        if re.match(r'^\s*namespace\s*\{', code):
            unnamed.append(depth)
        m = FUNCTION.match(code)
        if (m and (unnamed or re.match(r'^\s*static\s', code))
                and len(code) - len(code.lstrip()) <= 4
                and m.group(1) not in KEYWORDS):
            names.add(m.group(1))
        depth += code.count('{') - code.count('}')
        while unnamed and depth <= unnamed[-1]:
            unnamed.pop()
    return names, macro


def separate():
    in_headers = header_names()
    listed = set()
    by_name = collections.defaultdict(list)
    for rel, path in sources():
        if not rel.endswith('.cpp'):
            continue
        names, macro = file_local_functions(path)
        if macro or names & in_headers:
            listed.add(rel)
        for name in names:
            by_name[(library_of(rel), name)].append(rel)
    for key in sorted(by_name):
        left = [rel for rel in sorted(by_name[key]) if rel not in listed]
        listed.update(left[1:])
    return sorted(listed)


def kept_by_hand():
    if not os.path.exists(OUT):
        return []
    text = open(OUT, encoding='utf-8').read()
    m = re.search(r'list\(APPEND TEV_UNITY_SEPARATE_LIBS\n(.*?)\)', text, re.S)
    return [l.strip() for l in m.group(1).splitlines() if l.strip()] if m else []


def render():
    generated = separate()
    by_hand = [rel for rel in kept_by_hand() if rel not in generated]
    lines = [
        '# Library sources compiled on their own in the unity build of the libraries',
        '# (TEV_UNITY_LIBS, cmake/TevPch.cmake), paths relative to src/.',
        '# The first list is written by scripts/unity-separate.py (see there why a',
        '# source is listed); run it after adding a library source. The second one',
        '# holds the sources whose file-local constants or types of one name stopped',
        '# the compiler in a batch: add such a source there, or make its names',
        '# specific to it.',
        'set(TEV_UNITY_SEPARATE_LIBS',
    ] + ['  ' + rel for rel in generated] + [')', 'list(APPEND TEV_UNITY_SEPARATE_LIBS'] + [
        '  ' + rel for rel in by_hand] + [')']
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
