"""The letter case check passes on the tree and fails, naming file, line and
function, on a case function of the C library planted in the product's
sources, whatever its spelling; a line whose comment says why it follows
the locale passes, and so do comments, literals, other names and the tests'
own sources."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
CHECK = os.path.join(TOP, 'scripts', 'check-letter-case')


def run_check(root):
    # The limit ends a hang only: over the whole tree on two busy cores the
    # check takes minutes, as the other checks of the tree do (their CTest
    # limit, tests/scripts/CMakeLists.txt).
    result = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True, timeout=1800)
    return result.returncode, result.stdout.splitlines(), result.stderr


def check_folders():
    """The product's folders as the check names them."""
    with open(CHECK, encoding='utf-8') as f:
        return re.search(r'^FOLDERS = \(([^)]*)\)', f.read(), re.M).group(1).replace("'", '').replace(' ', '').split(',')


class CheckLetterCaseTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix='check-letter-case-')
        self.addCleanup(shutil.rmtree, self.root)
        for folder in check_folders():
            os.makedirs(os.path.join(self.root, folder))

    def source(self, relpath, text):
        path = os.path.join(self.root, relpath)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)

    def test_the_tree_passes(self):
        status, out, err = run_check(TOP)
        self.assertEqual((status, out), (0, []), err)

    def test_the_product_is_every_folder_of_the_layer_tree_but_the_tests_and_benchmarks(self):
        with open(os.path.join(TOP, 'scripts', 'layers.table'), encoding='utf-8') as f:
            tree = next(line.split()[1:] for line in f if line.startswith('tree '))
        self.assertEqual(check_folders(), [folder for folder in tree if folder not in ('tests', 'bench')])

    def test_each_case_function_is_named_at_its_line(self):
        self.source('Dravex/model/Names.cpp',
                    '#include <strings.h>\n'
                    'bool Same(const char* a) { return strcasecmp(a, "WIDTH") == 0; }\n'
                    'bool Prefix(const char* a) { return ::strncasecmp(a, "HEADER", 6) == 0; }\n'
                    '\n'
                    'char Up(char c) { return static_cast<char>(std::toupper (static_cast<unsigned char>(c))); }\n'
                    'int Low(int c) { return tolower(c) + std::towlower(c); }\n'
                    'bool Word(char c) { return std::isalpha(c) || isalnum(c) || std::isupper(c) || islower(c); }\n')
        self.source('platform/card/src/Drive.h', 'inline int Drive(const char* a) { return _stricmp(a, "I:"); }\n')
        self.source('Ambrel/link/Host.c', 'int Host(const char* a, const char* b)\n{\n    return strcasecmp(a,\n'
                                          '                      b);\n}\n')
        self.source('TSControls/controls/Tag.hpp', 'auto same = [](auto a, auto b) { return wcscasecmp(a, b); };\n')
        status, out, err = run_check(self.root)
        self.assertEqual(status, 1)
        self.assertEqual(out, [
            'platform/card/src/Drive.h:1: _stricmp',
            'TSControls/controls/Tag.hpp:1: wcscasecmp',
            'Dravex/model/Names.cpp:2: strcasecmp',
            'Dravex/model/Names.cpp:3: strncasecmp',
            'Dravex/model/Names.cpp:5: toupper',
            'Dravex/model/Names.cpp:6: tolower',
            'Dravex/model/Names.cpp:6: towlower',
            'Dravex/model/Names.cpp:7: isalpha',
            'Dravex/model/Names.cpp:7: isalnum',
            'Dravex/model/Names.cpp:7: isupper',
            'Dravex/model/Names.cpp:7: islower',
            'Ambrel/link/Host.c:3: strcasecmp',
        ])
        self.assertIn('AsciiCase.h', err)
        self.assertIn('locale-case:', err)

    def test_each_character_class_is_named_at_its_line(self):
        # Each class of the C library's, in its plain, std::, global, wide,
        # locale (_l) and compiler forms: each answers by the locale's
        # character set (isprint(0xE4) holds under ISO-8859-1).
        classes = [  # the line, the names told
            ('return isprint(c) && std::isspace(c);', ['isprint', 'isspace']),
            ('return ::isdigit(c) || std::isxdigit(c);', ['isdigit', 'isxdigit']),
            ('return ispunct(c) + iscntrl(c) + std::isgraph(c) + isblank(c);',
             ['ispunct', 'iscntrl', 'isgraph', 'isblank']),
            ('return std::isspace(c, loc) || std::isdigit<wchar_t>(w, loc);', ['isspace', 'isdigit']),
            ('return iswprint(w) && std::iswspace(w) && iswdigit(w) && iswxdigit(w);',
             ['iswprint', 'iswspace', 'iswdigit', 'iswxdigit']),
            ('return iswpunct(w) + iswcntrl(w) + iswgraph(w) + std::iswblank(w);',
             ['iswpunct', 'iswcntrl', 'iswgraph', 'iswblank']),
            ('return iswctype(w, wctype("digit"));', ['iswctype', 'wctype']),
            ('return isprint_l(c, loc) + iswspace_l(w, loc) + __builtin_isdigit(c);',
             ['isprint_l', 'iswspace_l', '__builtin_isdigit']),
            ('auto end = std::find_if(s.begin(), s.end(), ::isspace);', ['isspace']),
            ('auto blank = std::not_fn(isspace);', ['isspace']),
            ('using std::isdigit;', ['isdigit']),
            ('#define SPACE(c) std::isspace(static_cast<unsigned char>(c))', ['isspace']),
            ('#define PRINT_NAME is##print', ['isprint']),
        ]
        lines = [line for line, _ in classes]
        expected = [f'Comweave/src/Classes.cpp:{number}: {name}'
                    for number, (_, names) in enumerate(classes, 1) for name in names]
        self.source('Comweave/src/Classes.cpp', '\n'.join(lines) + '\n')
        status, out, err = run_check(self.root)
        self.assertEqual(status, 1, err)
        self.assertEqual(out, expected)
        self.assertIn('AsciiCase.h', err)

    def test_a_collator_that_ignores_case_in_the_users_locale_is_named(self):
        # A QCollator made without a locale compares by the user's: set to
        # ignore case it is named at that line, however it was made (an
        # object, a member declared in the header beside, new, make_unique,
        # QCollator()); one given a locale where it is made, by its member
        # initializer or by setLocale, one that keeps case, something else's
        # case (a completer's) and a line that says why pass.
        self.source('Dravex/pages/Sorted.h',
                    'class CSorted {\n'
                    '    QCollator m_Names;\n'
                    '    QCollator m_English;\n'
                    '    QCollator* m_pShown = nullptr;\n'
                    '};\n')
        self.source('Dravex/pages/Sorted.cpp',
                    'CSorted::CSorted() : m_English(QLocale(QLocale::English))\n'
                    '{\n'
                    '    m_Names.setCaseSensitivity(Qt::CaseInsensitive);\n'
                    '    m_English.setCaseSensitivity(Qt::CaseInsensitive);\n'
                    '    m_pShown = new QCollator;\n'
                    '    m_pShown->setCaseSensitivity(Qt::CaseSensitivity::CaseInsensitive);\n'
                    '}\n'
                    'bool Same(const QString& a, const QString& b)\n'
                    '{\n'
                    '    QCollator bare;\n'
                    '    bare.setCaseSensitivity( Qt::CaseInsensitive );\n'
                    '    QCollator braced{};\n'
                    '    braced.setCaseSensitivity(Qt::CaseInsensitive);\n'
                    '    auto made = QCollator();\n'
                    '    made.setCaseSensitivity(Qt::CaseInsensitive);\n'
                    '    auto owned = std::make_unique<QCollator>();\n'
                    '    owned->setCaseSensitivity(Qt::CaseInsensitive);\n'
                    '    auto* heap = new QCollator();\n'
                    '    heap\n'
                    '        ->setCaseSensitivity(Qt::CaseInsensitive);\n'
                    '    QCollator c(QLocale::c());\n'
                    '    c.setCaseSensitivity(Qt::CaseInsensitive);\n'
                    '    auto german = QCollator(QLocale(QLocale::German));\n'
                    '    german.setCaseSensitivity(Qt::CaseInsensitive);\n'
                    '    QCollator set;\n'
                    '    set.setLocale(QLocale::c());\n'
                    '    set.setCaseSensitivity(Qt::CaseInsensitive);\n'
                    '    QCollator keeps;\n'
                    '    keeps.setCaseSensitivity(Qt::CaseSensitive);\n'
                    '    auto* completer = new QCompleter(model);\n'
                    '    completer->setCaseSensitivity(Qt::CaseInsensitive);\n'
                    '    QCollator shown;\n'
                    '    shown.setCaseSensitivity(Qt::CaseInsensitive);  // locale-case: sorted for the user to read\n'
                    '    QCollator marked;\n'
                    '    marked.setCaseSensitivity(Qt::CaseInsensitive);  // locale-case:\n'
                    '    return bare.compare(a, b) == 0;\n'
                    '}\n')
        status, out, err = run_check(self.root)
        self.assertEqual(status, 1, err)
        self.assertEqual(out, [f'Dravex/pages/Sorted.cpp:{line}: QCollator::setCaseSensitivity'
                               for line in (3, 6, 11, 13, 15, 17, 19, 35)])

    def test_every_idiom_that_takes_the_hosts_case_is_named(self):
        # Each line of the table is planted in one source, and each name it
        # gives is told at that line: stored, passed, defined, split, in
        # its locale (_l) and compiler forms, the flags that fold case, and
        # a locale's own upper and lower case.
        idioms = [  # the line, the names told
            ('std::transform(s.begin(), s.end(), s.begin(), ::tolower);', ['tolower']),
            ('std::transform(s.begin(), s.end(), s.begin(), &tolower);', ['tolower']),
            ('std::ranges::transform(s, s.begin(), ::toupper);', ['toupper']),
            ('auto f = std::tolower;', ['tolower']),
            ('int (*g)(int) = &std::toupper;', ['toupper']),
            ('#define LOWER std::tolower', ['tolower']),
            ('#define LOWER_NAME to##lower', ['tolower']),
            ('#define UPPER_NAME to ## upper', ['toupper']),
            ('using std::isalpha;', ['isalpha']),
            ('return strcasecmp_l(a, b, loc) == 0;', ['strcasecmp_l']),
            ('return strncasecmp_l(a, b, 4, loc) == 0;', ['strncasecmp_l']),
            ('return toupper_l(c, loc);', ['toupper_l']),
            ('return towlower_l(c, loc) + isalpha_l(c, loc) + iswupper_l(c, loc);',
             ['towlower_l', 'isalpha_l', 'iswupper_l']),
            ('return wcscasecmp_l(a, b, loc);', ['wcscasecmp_l']),
            ('return _toupper(c) + _tolower(c);', ['_toupper', '_tolower']),
            ('return __builtin_toupper(c) + __builtin_isalpha(c);', ['__builtin_toupper', '__builtin_isalpha']),
            ('return std::toupper<char>(c, loc);', ['toupper']),
            ('return std::use_facet<std::ctype<char>>(loc).tolower(c);', ['tolower']),
            ('return towctrans(c, wctrans("toupper"));', ['towctrans', 'wctrans']),
            ('_strlwr(buffer); strupr(buffer);', ['_strlwr', 'strupr']),
            ('return fnmatch(pattern, name, FNM_CASEFOLD) == 0;', ['FNM_CASEFOLD']),
            ('regcomp(&re, pattern, REG_EXTENDED | REG_ICASE);', ['REG_ICASE']),
            ('std::regex re(pattern, std::regex::icase);', ['icase']),
            ('return QLocale().toUpper(name) == QLatin1String("WIDTH");', ['QLocale::toUpper']),
            ('return QLocale::system().toLower(name).startsWith(u"sin");', ['QLocale::toLower']),
            ('auto up = &QLocale::toUpper;', ['QLocale::toUpper']),
            ('return boost::algorithm::to_lower_copy(a) == b || boost::iequals(a, b);', ['to_lower_copy', 'iequals']),
        ]
        lines = [line for line, _ in idioms]
        expected = [f'Dravex/model/Idioms.cpp:{number}: {name}'
                    for number, (_, names) in enumerate(idioms, 1) for name in names]
        # A name split from its "(" across lines, or spliced by a backslash:
        # told at the line the name starts on.
        split = len(lines) + 1
        lines += ['return std::toupper', '    (c);', 'return tol\\', 'ower(c);',
                  'return QLocale().toUpper(', '    name);']
        expected += [f'Dravex/model/Idioms.cpp:{split}: toupper', f'Dravex/model/Idioms.cpp:{split + 2}: tolower',
                     f'Dravex/model/Idioms.cpp:{split + 4}: QLocale::toUpper']
        self.source('Dravex/model/Idioms.cpp', '\n'.join(lines) + '\n')
        status, out, err = run_check(self.root)
        self.assertEqual(status, 1, err)
        self.assertEqual(out, expected)

    def test_templates_of_generated_sources_and_headers_without_an_ending_are_read(self):
        for relpath in ['common/version/Names.cpp.in', 'common/version/Names.h.in', 'Comweave/src/Link.hpp.in',
                        'Ambrel/page/Page.h.cmake', 'TSControls/core/Gauge.cxx.tmpl', 'Dravex/base/Parts.ipp',
                        'Dravex/base/Parts.tcc', 'platform/ui/include/QCaseGuard']:
            self.source(relpath, '#pragma once\nint Same(const char* a) { return strcasecmp(a, "@NAME@"); }\n')
        # A text without code in a file without an ending is no header.
        self.source('Dravex/base/NOTES', 'Never strcasecmp(a, b) here.\n')
        status, out, err = run_check(self.root)
        self.assertEqual(status, 1, err)
        self.assertEqual(out, [
            'platform/ui/include/QCaseGuard:2: strcasecmp',
            'common/version/Names.cpp.in:2: strcasecmp',
            'common/version/Names.h.in:2: strcasecmp',
            'Comweave/src/Link.hpp.in:2: strcasecmp',
            'TSControls/core/Gauge.cxx.tmpl:2: strcasecmp',
            'Dravex/base/Parts.ipp:2: strcasecmp',
            'Dravex/base/Parts.tcc:2: strcasecmp',
            'Ambrel/page/Page.h.cmake:2: strcasecmp',
        ])

    def test_a_line_that_says_why_passes_and_one_that_only_marks_does_not(self):
        self.source('Dravex/pages/Shown.cpp',
                    'char Shown(char c) { return std::toupper(c); }  // locale-case: the user\'s own letter, shown\n'
                    'char Bare(char c) { return std::toupper(c); }  // locale-case:\n'
                    '/* locale-case: a block comment says why too */ int Low(int c) { return tolower(c); }\n'
                    '// locale-case: a comment on the line before is not the line\n'
                    'int Up(int c) { return toupper(c); }\n')
        status, out, _ = run_check(self.root)
        self.assertEqual((status, out), (1, ['Dravex/pages/Shown.cpp:2: toupper', 'Dravex/pages/Shown.cpp:5: toupper']))

    def test_comments_literals_other_names_and_the_tests_are_not_calls(self):
        self.source('common/base/Text.cpp',
                    '// strcasecmp(a, b) would follow the locale\n'
                    '/* toupper(c)\n   tolower(c) */\n'
                    'const char* kWhy = "strcasecmp(a, b) and \\"tolower(c)\\"";\n'
                    "const char kQuote = '(';\n"
                    'const char* kRaw = R"x(isalpha(c) ")" tolower(c))x";\n'
                    'const long kBig = 1\'000\'000; int Other(char c) { return AsciiLower(c) + my_tolower(c); }\n'
                    'int Qt(QChar c) { return c.toUpper().unicode() + QString().toLower().size(); }\n'
                    'int strcasecmpCount;\n'
                    '#include <ctype.h>\n#include <strings.h>\n'
                    'int Names(char c) { return ToLowerAscii(c) + tolower_ascii(c) + m_toupper + kIsalpha_l; }\n'
                    'bool Flags() { return REG_ICASE_SEEN || icaseWanted || FNM_CASEFOLDED; }\n'
                    'QString Qt(QString s, QChar c) { return s.toUpper() + s.toLower( ) + QChar::toUpper(c.unicode()); }\n'
                    'bool Boost() { return to_lower_name == 1 || my.iequals_count; }\n'
                    '#include <cwctype>\n#include <wctype.h>\n'
                    'bool Classes(QChar q, char c, wctype_t t) { return q.isDigit() || q.isSpace() || IsAsciiDigit(c) ||\n'
                    '    IsAsciiSpace(c) || isprintable || m_isdigit || QChar::isPrint(q.unicode()); }\n'
                    'void Collators(QCollator& given) { given.setCaseSensitivity(Qt::CaseInsensitive); }\n')
        self.source('tests/Dravex/Names_test.cpp', 'int x = strcasecmp("a", "A");\n')
        self.source('bench/Names.cpp', 'int y = toupper(1);\n')
        self.source('Dravex/README.md', 'Never strcasecmp(a, b): AsciiCase.\n')
        self.assertEqual(run_check(self.root)[:2], (0, []))

    def test_a_folder_that_holds_no_product_is_refused(self):
        empty = tempfile.mkdtemp(dir=self.root)
        status, out, err = run_check(empty)
        self.assertEqual((status, out), (2, []))
        self.assertIn('--root', err)


if __name__ == '__main__':
    unittest.main()
