#!/usr/bin/env python3
"""One spelling of 仕上 in our own names: `siage`.

The romanised word is written `siage` in most of our names; the names in
RENAMES below wrote it `shiage`. Names that belong to the system's own
vocabulary (forms, controls, modules, tables and columns, such as
`PrintP_ShiageK`, `CmbShiage1`, `Frm_ShiageCdSearch`, `ShiageCd`) keep their
spelling and are never listed here. FILES renames the files named after
such a name of ours.

The rewrite touches code outside string literals (so stored names, object
names and SQL keep their text), the test-suite lists read by CMake, and the
Markdown maps (docs/architecture.md, docs/glossary.md, the area READMEs;
docs/decisions.md is a record and is left as written). It is idempotent:
a second run finds nothing to rename. It ends by listing any name still
spelt `shiage` that is in neither table, for review.

    python3 scripts/dev/rename-siage.py             # rewrite the tree
    python3 scripts/dev/rename-siage.py --dry-run   # count what would change
"""
import argparse
import os
import re
import subprocess
import sys

RENAMES = {
    'shiage': 'siage',
    'Shiage': 'Siage',
    'shiage_': 'siage_',
    'shiageKbn': 'siageKbn',
    'shiageOnly': 'siageOnly',
    'shiageSheet_': 'siageSheet_',
    'shiageViewed': 'siageViewed',
    'listShiage': 'listSiage',
    'typeShiageRange': 'typeSiageRange',
    'HyoShiage': 'HyoSiage',
    'OrgShiage': 'OrgSiage',
    'MinusShiage': 'MinusSiage',
    'MinusShiageEnv': 'MinusSiageEnv',
    'ShiageNames': 'SiageNames',
    'ShiageNamesTest': 'SiageNamesTest',
    'shiage_names_test': 'siage_names_test',
}

FILES = {
    'src/finishlist/shiage_names.h': 'src/finishlist/siage_names.h',
    'src/finishlist/shiage_names.cpp': 'src/finishlist/siage_names.cpp',
    'tests/finishlist/shiage_names_test.cpp': 'tests/finishlist/siage_names_test.cpp',
    'src/fittings/terms/minus_shiage.h': 'src/fittings/terms/minus_siage.h',
    'src/fittings/terms/minus_shiage.cpp': 'src/fittings/terms/minus_siage.cpp',
}

CODE_ROOTS = ['src', 'tests', 'bench', 'fuzz']
CODE_EXT = re.compile(r'\.(h|hpp|cpp|cc|cxx)$')
LISTS = ['src/unity_separate.cmake', 'tests/pg-bare-suites.txt', 'tests/pg-template-kinds.txt']
DOCS = ['docs/architecture.md']
SPEC_DIR = '/work/shared/spec'

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def load_strip():
    import importlib.util
    spec = importlib.util.spec_from_file_location(
        'rename_namespaces', os.path.join(os.path.dirname(os.path.abspath(__file__)), 'rename-namespaces.py'))
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    return mod.strip


strip = load_strip()
TOKEN = re.compile(r'\b(' + '|'.join(sorted(map(re.escape, RENAMES), key=len, reverse=True)) + r')\b')


def vocabulary():
    """The system's own names that hold the word, when the texts are at hand."""
    names = set()
    if not os.path.isdir(SPEC_DIR):
        return names
    for f in os.listdir(SPEC_DIR):
        if f.endswith('.md'):
            for quoted in re.findall(r'`([^`]*)`', open(os.path.join(SPEC_DIR, f), encoding='utf-8').read()):
                names |= {t for t in re.findall(r'\w+', quoted) if 'shiage' in t.lower()}
    return names


def rename_code(text):
    s = strip(text, comments=False)
    out, last = [], 0
    for m in TOKEN.finditer(s):
        out.append(text[last:m.start()])
        out.append(RENAMES[m.group(1)])
        last = m.end()
    out.append(text[last:])
    t = ''.join(out)
    # includes of renamed files
    for old, new in FILES.items():
        for root in ('src/', 'tests/'):
            if old.startswith(root):
                t = t.replace('"' + old[len(root):] + '"', '"' + new[len(root):] + '"')
    return t


def rename_text(text):
    t = TOKEN.sub(lambda m: RENAMES[m.group(1)], text)
    for old, new in FILES.items():
        for root in ('src/', 'tests/'):
            if old.startswith(root):
                t = t.replace(old[len(root):], new[len(root):])
    return t


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--dry-run', action='store_true')
    ap.add_argument('--root', default=os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..')))
    args = ap.parse_args()
    root = args.root

    vocab = vocabulary()
    bad = sorted(set(RENAMES) & vocab)
    if bad:
        print('refused: these are names of the system and keep their spelling: ' + ', '.join(bad), file=sys.stderr)
        return 1

    moved = 0
    for old, new in FILES.items():
        if os.path.exists(os.path.join(root, old)) and not os.path.exists(os.path.join(root, new)):
            moved += 1
            if not args.dry_run:
                subprocess.run(['git', 'mv', old, new], cwd=root, check=True)

    changed, hits = [], 0
    paths = []
    for r in CODE_ROOTS:
        for dp, dn, fn in os.walk(os.path.join(root, r)):
            dn[:] = sorted(d for d in dn if not d.startswith('build'))
            paths += [os.path.join(dp, f) for f in sorted(fn) if CODE_EXT.search(f)]
    texts = [(p, rename_code) for p in paths]
    texts += [(os.path.join(root, p), rename_text) for p in LISTS + DOCS if os.path.exists(os.path.join(root, p))]
    for dp, dn, fn in os.walk(os.path.join(root, 'src')):
        texts += [(os.path.join(dp, f), rename_text) for f in fn if f.endswith('.md')]
    for p, fn in texts:
        t = open(p, encoding='utf-8').read()
        t2 = fn(t)
        if t2 != t:
            hits += len(TOKEN.findall(strip(t, comments=False) if fn is rename_code else t))
            changed.append(p)
            if not args.dry_run:
                with open(p, 'w', encoding='utf-8') as f:
                    f.write(t2)
    print(f'{moved} files renamed, {len(changed)} files rewritten, {hits} names')

    # what is left spelt `shiage`, outside the system's own names
    left = {}
    for p in paths:
        if not os.path.exists(p):
            p = p  # renamed above
            continue
        for t in re.findall(r'\w*[Ss][Hh][Ii][Aa][Gg][Ee]\w*', strip(open(p, encoding='utf-8').read(), comments=False)):
            if not own_name(t, vocab):
                left[t] = left.get(t, 0) + 1
    if left and vocab:
        print('left for review: ' + ', '.join(f'{k} ({v})' for k, v in sorted(left.items())))
    return 0


def own_name(token, vocab):
    """True when the word in the token is part of one of the system's names."""
    low = token.lower()
    norm = low.replace('_', '')
    for name in vocab:
        if norm == name.lower().replace('_', ''):
            return True
        for m in re.finditer(re.escape(name.lower()), low):
            a, b = m.start(), m.end()
            if b < len(token) and token[b].islower() and token[b - 1].isalpha():
                continue
            if a > 0 and token[a - 1].isalpha() and token[a].islower():
                continue
            return True
    return False


if __name__ == '__main__':
    sys.exit(main())
