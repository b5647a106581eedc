"""The layer check passes on the tree and fails, naming file and line, on
includes planted in a copy of it."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                      os.path.join(os.path.dirname(__file__), '..', '..'))
CHECK = os.path.join(TOP, 'scripts', 'check-layers')
TABLE = os.path.join(TOP, 'scripts', 'layers.table')


def run_check(root, table=TABLE):
    result = subprocess.run([sys.executable, CHECK, '--root', root, '--table', table],
                            capture_output=True, text=True)
    return result.returncode, result.stdout


class CheckLayersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix='check-layers-')
        cls.pristine = os.path.join(cls.scratch, 'pristine', 'Dravex')
        shutil.copytree(os.path.join(TOP, 'Dravex'), cls.pristine)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def copy(self):
        """A copy of the tree, for one test to plant includes in."""
        root = os.path.join(tempfile.mkdtemp(dir=self.scratch), 'Dravex')
        shutil.copytree(self.pristine, root)
        return root

    def plant(self, root, relpath, include):
        """Appends an include to a file (made when missing); its line number."""
        path = os.path.join(root, relpath)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        lines = []
        if os.path.exists(path):
            with open(path) as f:
                lines = f.read().splitlines()
        lines.append(f'#include "{include}"')
        with open(path, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        return len(lines)

    def test_the_tree_passes(self):
        code, out = run_check(os.path.join(TOP, 'Dravex'))
        self.assertEqual((code, out), (0, ''))

    def test_wrong_includes_are_named_by_file_and_line(self):
        cases = [  # file, include, the arrow reported
            ('base/ByteOrder.h', 'MainFrame.h', 'base -> app'),
            ('model/session/LoggerSession.cpp', 'StatusBar.h', 'model -> shell'),
            ('shell/StatusBar.cpp', 'LaunchView.h', 'shell -> comms'),
            ('logger/users/UsersDialog.cpp', 'LaunchView.h', 'users -> comms'),
            ('logger/diagnostics/DiagnosticLogViewer.h', 'ConfigSheet.h', 'diagnostics -> config'),
            ('data/dialogs/DataListingDialog.cpp', 'ConnectionDialog.h', 'data -> connection'),
            ('draw/objects/DravexDoc.cpp', 'NetDoc.h', 'draw-objects -> net-model'),
            ('draw/objects/DravexObj.cpp', 'DravexView.h', 'draw-objects -> draw'),
            ('net/model/NetDoc.cpp', 'DravexView.h', 'net-model -> draw'),
            ('pictures/PictureBitmaps.cpp', 'DravexCtrl.h', 'pictures -> draw-objects'),
            ('net/model/NetDoc.cpp', 'NetView.h', 'net-model -> net-editor'),
        ]
        root = self.copy()
        for relpath, include, arrow in cases:
            with self.subTest(file=relpath):
                path = os.path.join(root, relpath)
                with open(path) as f:
                    original = f.read()
                line = self.plant(root, relpath, include)
                code, out = run_check(root)
                with open(path, 'w') as f:
                    f.write(original)
                self.assertEqual(code, 1)
                self.assertEqual(out, f'Dravex/{relpath}:{line}: includes "{include}" ({arrow})\n')

    def test_allowed_includes_pass(self):
        root = self.copy()
        self.plant(root, 'logger/comms/LaunchView.cpp', 'UsersDialog.h')       # an allow arrow
        self.plant(root, 'logger/users/UsersDialog.cpp', 'LoggerSession.h')    # down to the model
        self.plant(root, 'logger/users/UsersDialog.cpp', 'QDialog')            # outside Dravex
        self.plant(root, 'model/users/UserRights.h', 'plat/Window.h')          # outside Dravex
        self.assertEqual(run_check(root), (0, ''))

    def test_an_exception_lets_its_arrow_pass(self):
        root = self.copy()
        line = self.plant(root, 'pages/WebDoc.cpp', 'WebIcon.h')
        self.assertEqual(run_check(root),
                         (1, f'Dravex/pages/WebDoc.cpp:{line}: includes "WebIcon.h" (pages -> icons)\n'))
        table = os.path.join(self.scratch, 'excepted.table')
        with open(TABLE) as f, open(table, 'w') as out:
            out.write(f.read() + 'except pages -> icons\n')
        self.assertEqual(run_check(root, table), (0, ''))

    def test_an_exception_nothing_needs_is_noted_without_failing(self):
        table = os.path.join(self.scratch, 'stale.table')
        with open(TABLE) as f, open(table, 'w') as out:
            out.write(f.read() + 'except shell -> comms\n')
        result = subprocess.run([sys.executable, CHECK, '--root', self.pristine, '--table', table],
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout), (0, ''))
        self.assertIn('no include needs the exception shell -> comms', result.stderr)

    def test_a_folder_missing_from_the_table_fails(self):
        root = self.copy()
        self.plant(root, 'newfeature/Thing.cpp', 'Base64.h')
        code, out = run_check(root)
        self.assertEqual(code, 1)
        self.assertIn('Dravex/newfeature/Thing.cpp: its folder is not in the layer table', out)


if __name__ == '__main__':
    unittest.main()
