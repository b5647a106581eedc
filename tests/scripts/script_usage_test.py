"""Every command under scripts/ reads -h and --help before it does anything:
it prints its usage and exits, building, installing, configuring and
starting nothing. A script that takes no option refuses one it does not
know, with its usage; one that passes its arguments to a program still
passes them, all of them after "--".

Each script runs from a copy of scripts/ in a tree of its own, with the
commands it would start (cmake, ctest, the package tools, Xvfb) replaced by
stand-ins that write down how they were called, so that a script that
ignored --help would leave its trace there and in the tree, and start
nothing real. Its PATH holds the stand-ins and the host's tools the
scripts use, and nothing else: what the host has installed beside them
(Xvfb, clang) changes nothing."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
SCRIPTS = os.path.join(TOP, 'scripts')

# The commands the scripts start, each a stand-in that notes its call; the
# package tools answer as a machine with everything installed does.
STAND_INS = {
    'cmake': '', 'ctest': '', 'ninja': '', 'apt-get': '', 'sudo': '', 'locale-gen': '', 'xvfb-run': '',
    'dpkg-query': "printf 'install ok installed'",
    'locale': 'echo de_DE.utf8',
}


# The host's tools the scripts use, linked into a folder of the test's own
# so that the scripts find nothing else there.
HOST_TOOLS = ('bash', 'python3', 'basename', 'cat', 'chmod', 'cp', 'dirname', 'grep', 'head', 'id', 'mkdir',
              'mktemp', 'nproc', 'rm', 'sed', 'seq', 'sleep', 'tee')


def commands():
    """Every command of scripts/: its executable files."""
    return sorted(name for name in os.listdir(SCRIPTS)
                  if os.path.isfile(os.path.join(SCRIPTS, name)) and os.access(os.path.join(SCRIPTS, name), os.X_OK))


def shell_commands():
    names = []
    for name in commands():
        with open(os.path.join(SCRIPTS, name), encoding='utf-8') as f:
            if 'sh' in os.path.basename(f.readline().split()[-1]):
                names.append(name)
    return names


def write_program(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class ScriptUsageTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.mkdtemp(prefix='script-usage-')
        self.addCleanup(shutil.rmtree, scratch)
        self.top = os.path.join(scratch, 'tree')
        shutil.copytree(SCRIPTS, os.path.join(self.top, 'scripts'))
        self.calls = os.path.join(scratch, 'calls')
        bin_folder = self.bin_folder = os.path.join(scratch, 'bin')
        for name, answer in STAND_INS.items():
            write_program(os.path.join(bin_folder, name),
                          f'#!/bin/sh\necho "{name} $*" >> "{self.calls}"\n{answer}\n')
        tools = os.path.join(scratch, 'tools')
        os.makedirs(tools)
        for name in HOST_TOOLS:
            found = shutil.which(name)
            self.assertIsNotNone(found, f'the host has no {name}')
            os.symlink(found, os.path.join(tools, name))
        home = os.path.join(scratch, 'home')
        os.makedirs(os.path.join(scratch, 'tmp'))
        os.makedirs(home)
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ('DISPLAY', 'WAYLAND_DISPLAY', 'BRACKWEN_SKIP_SANITIZE') and not key.startswith('XDG_')}
        self.env.update(PATH=f'{bin_folder}:{tools}', HOME=home, TMPDIR=os.path.join(scratch, 'tmp'),
                        QT_QPA_PLATFORM='offscreen', DRAVEX_DEMO_FOLDER=os.path.join(scratch, 'work'))

    def tree_files(self):
        return sorted(os.path.relpath(os.path.join(folder, name), self.top)
                      for folder, folders, files in os.walk(self.top) for name in folders + files)

    def run_script(self, name, *args):
        """Runs a script from the tree's copy; what it called and left in
        the tree is its own."""
        open(self.calls, 'w').close()
        self.tree_before = self.tree_files()
        result = subprocess.run([os.path.join(self.top, 'scripts', name), *args], capture_output=True, text=True,
                                cwd=self.top, env=self.env, timeout=120)
        # A tool the scripts use that HOST_TOOLS lacks.
        self.assertNotIn('not found', result.stderr)
        return result

    def called(self):
        with open(self.calls) as f:
            return f.read().splitlines()

    def assertNothingStarted(self, result):
        self.assertEqual(self.called(), [], result.stdout + result.stderr)
        self.assertEqual(self.tree_files(), self.tree_before)

    def test_every_command_is_found(self):
        self.assertLessEqual({'ambrel', 'demo', 'run', 'setup', 'test'}, set(shell_commands()))
        self.assertIn('check-layers', commands())

    def test_help_prints_the_usage_and_starts_nothing(self):
        for name in commands():
            for option in ('--help', '-h'):
                with self.subTest(name=name, option=option):
                    result = self.run_script(name, option)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertTrue(result.stdout.startswith(f'usage: {name} '), result.stdout)
                    self.assertNothingStarted(result)
        # Among the program's arguments too, before "--".
        for name, args in [('run', ['file.nt2', '--help']), ('ambrel', ['page.xml', '-h']),
                           ('demo', ['--ambrel', '--help']), ('setup', ['build-asan', '-DX=1', '--help'])]:
            with self.subTest(name=name, args=args):
                result = self.run_script(name, *args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith(f'usage: {name} '), result.stdout)
                self.assertNothingStarted(result)

    def test_an_option_a_script_does_not_take_is_refused_with_the_usage(self):
        for name, args, shown in [
                ('test', ['--fast'], '--fast'),
                ('test', ['build'], 'build'),
                # A build folder is named first; an option there would name one.
                ('setup', ['--fresh'], '--fresh'),
                ('setup', ['-DCMAKE_BUILD_TYPE=Debug', 'build'], '-DCMAKE_BUILD_TYPE=Debug')]:
            with self.subTest(name=name, args=args):
                result = self.run_script(name, *args)
                self.assertEqual((result.returncode, result.stdout), (2, ''))
                self.assertTrue(result.stderr.startswith(f'usage: {name} '), result.stderr)
                self.assertIn(f'{name}: error: ', result.stderr)
                self.assertIn(shown, result.stderr)
                self.assertNothingStarted(result)

    def test_arguments_still_reach_cmake_and_the_program(self):
        # The programs the scripts build, as stand-ins that note their
        # arguments; the demo logger names its ports and waits to be ended,
        # as the real one does.
        for program in ('Dravex/app/Dravex', 'Ambrel/app/Ambrel'):
            write_program(os.path.join(self.top, 'build', program),
                          f'#!/bin/sh\necho "{os.path.basename(program)} $*" >> "{self.calls}"\n')
        write_program(os.path.join(self.top, 'build', 'tests', 'loggersim', 'loggersim'),
                      '#!/bin/sh\necho "TCP port 4100"\necho "HTTP port 4101"\nexec sleep 60\n')
        os.makedirs(os.path.join(self.top, 'examples'))
        open(os.path.join(self.top, 'examples', 'boiler-room.nt2'), 'w').close()
        build = os.path.join(self.top, 'build')
        for name, args, expected in [
                ('setup', ['build-asan', '-DBRACKWEN_SANITIZE=ON'],
                 f'cmake -S {self.top} -B {self.top}/build-asan -G Ninja -DBRACKWEN_SANITIZE=ON'),
                ('setup', [], f'cmake -S {self.top} -B {build} -G Ninja'),
                ('run', ['a.nt2', '-nosplash'], 'Dravex a.nt2 -nosplash'),
                ('run', ['--', '--help', '-h'], 'Dravex --help -h'),
                ('ambrel', ['page.xml', '--', '-h'], 'Ambrel page.xml -h'),
                ('demo', ['--ambrel', '--', '--help'], 'Ambrel --help'),
                ('demo', ['-x'], 'Dravex -nosplash ' + os.path.join(self.env['DRAVEX_DEMO_FOLDER'], 'boiler-room.nt2')
                 + ' -x')]:
            with self.subTest(name=name, args=args):
                result = self.run_script(name, *args)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn(expected, self.called())

    def test_the_commands_that_start_a_program_read_their_arguments_alike(self):
        """run, ambrel and demo read their arguments through one helper they
        source (scripts/program-start.sh, no command itself): their own
        options up to "--", every other argument the program's, in order
        and as given."""
        self.assertNotIn('program-start.sh', commands())
        helper = os.path.join(self.top, 'scripts', 'program-start.sh')
        script = ('usage() { echo "usage: x"; }\n'
                  f'. "{helper}"\n'
                  'own_options=(--ambrel)\n'
                  'read_program_arguments "$@"\n'
                  'printf "ambrel=%s\\n" "$ambrel"\n'
                  'for arg in ${program_args[@]+"${program_args[@]}"}; do printf "[%s]\\n" "$arg"; done\n')
        for args, ambrel, program_args in [
                ([], '', []),
                (['a.nt2', '-nosplash', '-x'], '', ['a.nt2', '-nosplash', '-x']),
                (['--ambrel', 'page.xml'], '1', ['page.xml']),
                (['page.xml', '--ambrel'], '1', ['page.xml']),
                (['--', '--ambrel', '-h', '--help', '--'], '', ['--ambrel', '-h', '--help', '--']),
                (['a b', '', '--', 'c  d'], '', ['a b', '', 'c  d'])]:
            with self.subTest(args=args):
                result = subprocess.run(['bash', '-euc', script, 'x', *args], capture_output=True, text=True,
                                        env=self.env, timeout=60)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.splitlines(),
                                 [f'ambrel={ambrel}'] + [f'[{arg}]' for arg in program_args])
        for args in (['-h'], ['a', '--help', 'b'], ['--ambrel', '-h', '--']):
            with self.subTest(args=args):
                result = subprocess.run(['bash', '-euc', script, 'x', *args], capture_output=True, text=True,
                                        env=self.env, timeout=60)
                self.assertEqual((result.returncode, result.stdout), (0, 'usage: x\n'))

    def test_without_a_display_the_program_starts_under_xvfb_or_else_offscreen(self):
        """run and ambrel start their program with the shared helper: on the
        display there is, else under Xvfb when xvfb-run is installed, else
        on Qt's offscreen platform, saying so."""
        for program in ('Dravex/app/Dravex', 'Ambrel/app/Ambrel'):
            write_program(os.path.join(self.top, 'build', program),
                          f'#!/bin/sh\necho "{os.path.basename(program)} $* on ${{QT_QPA_PLATFORM:-display}}" '
                          f'>> "{self.calls}"\n')
        xvfb = os.path.join(self.bin_folder, 'xvfb-run')
        for name, program in [('run', 'Dravex/app/Dravex'), ('ambrel', 'Ambrel/app/Ambrel')]:
            path = os.path.join(self.top, 'build', program)
            with self.subTest(name=name, display='X'):
                self.env.pop('QT_QPA_PLATFORM', None)
                self.env['DISPLAY'] = ':9'
                result = self.run_script(name, 'a', '--', '-h')
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(f'{os.path.basename(program)} a -h on display', self.called())
                del self.env['DISPLAY']
            with self.subTest(name=name, display='Xvfb'):
                result = self.run_script(name, 'a', 'b c')
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(f'xvfb-run -a {path} a b c', self.called())
                self.assertIn('No display found.', result.stdout)
                self.assertIn('Starting it under Xvfb', result.stdout)
            with self.subTest(name=name, display='offscreen'):
                os.rename(xvfb, xvfb + '.gone')
                try:
                    result = self.run_script(name, 'a')
                finally:
                    os.rename(xvfb + '.gone', xvfb)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(f'{os.path.basename(program)} a on offscreen', self.called())
                self.assertIn('Starting it offscreen', result.stdout)


if __name__ == '__main__':
    unittest.main()
