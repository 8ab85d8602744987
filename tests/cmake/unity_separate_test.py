#!/usr/bin/env python3
"""Which library sources scripts/unity-separate.py keeps out of one unity
group: each case writes two small sources and asks whether they meet."""
import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, '..', '..', 'scripts', 'unity-separate.py')
spec = importlib.util.spec_from_file_location('unity_separate', SCRIPT)
unity = importlib.util.module_from_spec(spec)
spec.loader.exec_module(unity)


class Meets(unittest.TestCase):
    def source(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        return unity.Source(name, path)

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        unity.NAMESPACE_NAMES = {'zone': {'probe', 'Zone'}}

    def tearDown(self):
        self.dir.cleanup()

    def test_cases(self):
        cases = [
            # (what, first source, second source, meet)
            ('a brought-in name against a file-local type of that name',
             'namespace app {\nusing upgrade::Steps;\nint run() { return Steps().size(); }\n}\n',
             'namespace app {\nnamespace {\nclass Steps { };\n}\n}\n', True),
            ('one name brought in by both from the same place',
             'namespace {\nusing platform::fieldtext::text;\n}\nQString a(Value v) { return text(v); }\n',
             'namespace {\nusing platform::fieldtext::text;\n}\nQString b(Value v) { return text(v); }\n', False),
            ('one name brought in from two places',
             'namespace {\nusing platform::fieldtext::text;\n}\n',
             'namespace {\nusing cell_text::text;\n}\n', True),
            ('a brought-in function the other calls without bringing it in',
             'using util::helper;\nint a() { return helper(1); }\n',
             'int b() { return helper(2); }\n', True),
            ('a file-local name of a namespace the other brings in whole',
             'using namespace zone;\nint a() { return 1; }\n',
             'namespace {\nint probe() { return 2; }\n}\n', True),
            ('nothing in common',
             'namespace {\nint first() { return 1; }\n}\nusing util::Kind;\n',
             'namespace {\nint second() { return 2; }\n}\nusing namespace Qt::StringLiterals;\n', False),
        ]
        for what, one, two, meet in cases:
            with self.subTest(what):
                a, b = self.source('a.cpp', one), self.source('b.cpp', two)
                self.assertEqual(a.meets(b) or b.meets(a), meet)


if __name__ == '__main__':
    sys.exit(unittest.main())
