"""The scripts that write the tree's pictures and clips take their one
argument as a file or folder to write, and nothing else: --help prints the
usage and writes nothing, an option they do not know is refused with the
usage, and a file named without a folder is written in the working folder."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
# Each script, and what it writes when given a name without a folder (the
# folder writers are left out: a folder is always named).
SCRIPTS = {
    'make-busy-gif': ('busy.gif', b'GIF89a'),
    'make-globe-avi': ('globe.avi', b'RIFF'),
    'make-demo-picture': None,
    'make-page-gifs': None,
}


class PictureScriptsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix='picture-scripts-')
        self.addCleanup(shutil.rmtree, self.folder)

    def run_script(self, name, *args):
        return subprocess.run([sys.executable, os.path.join(TOP, 'scripts', name), *args],
                              capture_output=True, text=True, cwd=self.folder)

    def test_help_prints_the_usage_and_writes_nothing(self):
        for name in SCRIPTS:
            with self.subTest(name):
                for option in ('--help', '-h'):
                    result = self.run_script(name, option)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertTrue(result.stdout.startswith(f'usage: {name} '), result.stdout)
                    self.assertEqual(os.listdir(self.folder), [])

    def test_an_unknown_option_is_refused_with_the_usage(self):
        for name in SCRIPTS:
            with self.subTest(name):
                result = self.run_script(name, '--output=x')
                self.assertEqual(result.returncode, 2)
                self.assertIn(f'usage: {name} ', result.stderr)
                self.assertIn('--output=x', result.stderr)
                self.assertEqual(os.listdir(self.folder), [])

    def test_a_file_named_without_a_folder_is_written_in_the_working_folder(self):
        for name, written in SCRIPTS.items():
            if written is None:
                continue
            with self.subTest(name):
                file, start = written
                result = self.run_script(name, file)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(os.path.join(self.folder, file), 'rb') as f:
                    self.assertEqual(f.read(len(start)), start)


if __name__ == '__main__':
    unittest.main()
