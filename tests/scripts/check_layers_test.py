"""The layer check passes on the tree and fails, naming file and line, on
includes, link lines, include folders, test programs, folders and table
lines planted in a copy of it."""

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


def ignored(folder, names):
    """What a copy leaves out: the repository, build folders, and files
    that are neither sources nor CMake files."""
    return [name for name in names
            if name.startswith(('.', 'build')) or
            (os.path.isfile(os.path.join(folder, name)) and
             not name.endswith(('.h', '.hpp', '.inl', '.ipp', '.tpp', '.c', '.cpp', '.cc', '.cmake', '.txt')))]


class CheckLayersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix='check-layers-')
        cls.pristine = os.path.join(cls.scratch, 'pristine')
        shutil.copytree(TOP, cls.pristine, ignore=ignored)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def copy(self):
        """A copy of the tree for one test to plant in: its files are links
        to the pristine copy's, so each planted file is written anew."""
        root = os.path.join(tempfile.mkdtemp(dir=self.scratch), 'tree')
        shutil.copytree(self.pristine, root, copy_function=os.link)
        return root

    def write(self, root, relpath, lines):
        path = os.path.join(root, relpath)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if os.path.exists(path):
            os.unlink(path)
        with open(path, 'w') as f:
            f.write('\n'.join(lines) + '\n')

    def plant_line(self, root, relpath, text):
        """Appends a line to a file (made when missing); its line number."""
        path = os.path.join(root, relpath)
        lines = []
        if os.path.exists(path):
            with open(path) as f:
                lines = f.read().splitlines()
        lines.append(text)
        self.write(root, relpath, lines)
        return len(lines)

    def plant(self, root, relpath, include):
        return self.plant_line(root, relpath, f'#include "{include}"')

    def check_planted(self, root, relpath, text):
        """The check's result with text appended to a file of root (the file
        put back after), and the line the text starts on."""
        path = os.path.join(root, relpath)
        original = None
        if os.path.exists(path):
            with open(path) as f:
                original = f.read().splitlines()
        line = self.plant_line(root, relpath, text)
        result = run_check(root)
        if original is None:
            os.unlink(path)
        else:
            self.write(root, relpath, original)
        return result, line

    def check_edited(self, root, relpath, old, new):
        """The check's result with old replaced by new in a file of root (the
        file put back after), and the line new starts on."""
        with open(os.path.join(root, relpath)) as f:
            original = f.read()
        self.assertIn(old, original)
        edited = original.replace(old, new, 1)
        self.write(root, relpath, [edited.rstrip('\n')])
        result = run_check(root)
        self.write(root, relpath, [original.rstrip('\n')])
        return result, edited[:edited.index(new)].count('\n') + 1

    def table_with(self, *lines):
        table = os.path.join(tempfile.mkdtemp(dir=self.scratch), 'layers.table')
        with open(TABLE) as f, open(table, 'w') as out:
            out.write(f.read() + ''.join(line + '\n' for line in lines))
        return table

    def assertFailsWith(self, result, line):
        code, out = result
        self.assertEqual((code, out), (1, line + '\n'))

    def test_the_tree_passes(self):
        self.assertEqual(run_check(TOP), (0, ''))
        self.assertEqual(run_check(self.pristine), (0, ''))

    def test_wrong_includes_are_named_by_file_and_line(self):
        cases = [  # file, include, the arrow reported
            ('Dravex/base/ByteOrder.h', 'DravexApp.h', 'base -> app'),
            ('Dravex/model/session/LoggerSession.cpp', 'StatusBar.h', 'model -> shell'),
            ('Dravex/shell/StatusBar.cpp', 'LaunchView.h', 'shell -> comms'),
            ('Dravex/shell/StatusBar.cpp', 'CommsDialog.h', 'shell -> logger-session'),
            ('Dravex/logger/users/UsersDialog.cpp', 'LaunchView.h', 'users -> comms'),
            ('Dravex/logger/diagnostics/DiagnosticLogViewer.h', 'ConfigSheet.h', 'diagnostics -> config'),
            ('Dravex/logger/online/RemoteControlDialog.cpp', 'ConfigSheet.h', 'online -> config'),
            ('Dravex/data/dialogs/DataListingDialog.cpp', 'ConnectionDialog.h', 'data -> connection'),
            ('Dravex/draw/objects/DravexDoc.cpp', 'NetDoc.h', 'draw-objects -> net-model'),
            ('Dravex/draw/objects/DravexObj.cpp', 'DravexView.h', 'draw-objects -> draw'),
            ('Dravex/net/model/NetDoc.cpp', 'DravexView.h', 'net-model -> draw'),
            ('Dravex/pictures/PictureBitmaps.cpp', 'DravexCtrl.h', 'pictures -> draw-objects'),
            ('Dravex/net/model/NetDoc.cpp', 'NetView.h', 'net-model -> net-editor'),
            ('Dravex/pages/WebDoc.cpp', 'WebIconDialog.h', 'pages -> icon-dialogs'),
            # The kinds are the net's model: no dialog, no editor.
            ('Dravex/icons/kinds/settings/WebIcon.cpp', 'WebIconDialog.h', 'icon-kinds -> icon-dialogs'),
            ('Dravex/icons/kinds/settings/WebIcon.cpp', 'NetView.h', 'icon-kinds -> net-editor'),
            # Nothing below Dravex includes it, nor one library the other.
            ('platform/core/src/Clock.cpp', 'DravexApp.h', 'plat-core -> app'),
            ('platform/serial/src/SerialPort.cpp', 'plat/ui/MessageBox.h', 'plat-serial -> plat-ui'),
            ('common/xml/XmlParser.cpp', 'NetDoc.h', 'xml -> net-model'),
            ('common/pages/PageFile.cpp', 'AnimatedPicture.h', 'pages-common -> picture'),
            ('Comweave/src/link/LinkManager.cpp', 'ControlsApp.h', 'link -> tscontrols-core'),
            ('Comweave/src/transport/tcp/TalkerThread.cpp', 'link/LinkManager.h', 'transport -> link'),
            ('Comweave/src/app/ComweaveApp.cpp', 'dialogs/CommDialogs.h', 'comweave-app -> comweave-dialogs'),
            ('TSControls/instruments/render/GaugePainting.cpp', 'PropertyDialog.h',
             'render -> tscontrols-dialogs'),
            ('TSControls/controls/Gauges.cpp', 'InstrumentWidget.h', 'controls -> windows'),
            ('TSControls/instruments/Instrument.cpp', 'Gauges.h', 'instruments -> controls'),
            ('TSControls/core/ControlsApp.cpp', 'LinkManager.h', 'tscontrols-core -> link'),
            # The peer includes nothing of the tree.
            ('tests/loggersim/src/PeerLink.cpp', 'Comweave.h', 'loggersim -> comweave-api'),
            ('tests/loggersim/src/PeerLink.cpp', 'plat/Clock.h', 'loggersim -> plat-core'),
            # The page viewer and its tests reach nothing of Dravex.
            ('Ambrel/link/CommsWindow.cpp', 'FileFunctions.h', 'ambrel-link -> base'),
            ('Ambrel/link/CommsWindow.cpp', 'LoggerSession.h', 'ambrel-link -> model'),
            ('tests/Ambrel/link/CommsWindow_test.cpp', 'ConnectedAppTest.h', 'ambrel-tests -> dravex-tests'),
            ('tests/Ambrel/link/CommsWindow_test.cpp', 'NetDoc.h', 'ambrel-tests -> net-model'),
        ]
        root = self.copy()
        for relpath, include, arrow in cases:
            with self.subTest(file=relpath, include=include):
                path = os.path.join(root, relpath)
                with open(path) as f:
                    original = f.read().splitlines()
                line = self.plant(root, relpath, include)
                result = run_check(root)
                self.write(root, relpath, original)
                self.assertFailsWith(result, f'{relpath}:{line}: includes "{include}" ({arrow})')

    def test_every_way_of_naming_a_header_is_read(self):
        # The net's model planted with the net view, every way a compiler
        # would find it.
        cases = [  # file, include line, how it is shown
            ('NetDoc.cpp', '#include <NetView.h>', '<NetView.h>'),
            ('NetDoc.cpp', '#  include  <editor/NetView.h>', '<editor/NetView.h>'),
            ('NetDoc.cpp', '#include "../editor/NetView.h"', '"../editor/NetView.h"'),
            ('NetDoc.cpp', '#include "../../net/editor/NetView.h"', '"../../net/editor/NetView.h"'),
            ('NetDoc.inl', '#include "NetView.h"', '"NetView.h"'),
            ('NetDoc.ipp', '#include "NetView.h"', '"NetView.h"'),
            ('NetDoc.tpp', '#include <NetView.h>', '<NetView.h>'),
            ('NetDoc.hh', '#include "NetView.h"', '"NetView.h"'),
        ]
        root = self.copy()
        for name, text, shown in cases:
            with self.subTest(file=name, include=text):
                relpath = f'Dravex/net/model/{name}'
                path = os.path.join(root, relpath)
                original = None
                if os.path.exists(path):
                    with open(path) as f:
                        original = f.read().splitlines()
                line = self.plant_line(root, relpath, text)
                result = run_check(root)
                if original is None:
                    os.unlink(path)
                else:
                    self.write(root, relpath, original)
                self.assertFailsWith(result, f'{relpath}:{line}: includes {shown} (net-model -> net-editor)')

    def test_an_include_through_a_macro_fails(self):
        root = self.copy()
        line = self.plant_line(root, 'Dravex/net/model/NetDoc.cpp', '#include NET_VIEW_HEADER')
        self.assertFailsWith(run_check(root), f'Dravex/net/model/NetDoc.cpp:{line}: includes through a macro '
                             '(NET_VIEW_HEADER), which the check cannot follow')

    def test_allowed_includes_pass(self):
        root = self.copy()
        self.plant(root, 'Dravex/logger/comms/LaunchView.cpp', 'ModuleDialogs.h')     # an allow arrow
        self.plant(root, 'Dravex/logger/users/UsersDialog.cpp', 'LoggerSession.h')    # down to the model
        self.plant(root, 'Dravex/logger/users/UsersDialog.cpp', 'QDialog')            # outside the tree
        self.plant_line(root, 'Dravex/logger/users/UsersDialog.cpp', '#include <vector>')
        self.plant(root, 'Dravex/model/users/UserRights.h', 'plat/Window.h')          # down to the platform
        self.plant(root, 'Dravex/model/users/UserRights.h', 'Comweave.h')             # a library's face
        self.plant(root, 'common/pages/PageFile.cpp', 'TSControls.h')                 # a library's face
        self.plant(root, 'TSControls/windows/InstrumentWidget.cpp', 'Gauges.h')       # windows over controls
        self.plant(root, 'bench/packet_bench.cpp', 'loggersim/LoggerPeer.h')          # benchmarks use the peer
        self.plant(root, 'Dravex/app/DravexApp.cpp', 'CommsThread.h')                 # Dravex's, not Ambrel's
        self.assertEqual(run_check(root), (0, ''))

    def test_an_exception_lets_its_arrow_pass(self):
        root = self.copy()
        line = self.plant(root, 'Dravex/pages/WebDoc.cpp', 'WebIconDialog.h')
        self.assertFailsWith(run_check(root),
                             f'Dravex/pages/WebDoc.cpp:{line}: includes "WebIconDialog.h" (pages -> icon-dialogs)')
        self.assertEqual(run_check(root, self.table_with('except pages -> icon-dialogs')), (0, ''))

    def test_an_exception_nothing_needs_is_noted_without_failing(self):
        table = self.table_with('except shell -> comms')
        result = subprocess.run([sys.executable, CHECK, '--root', self.pristine, '--table', table],
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout), (0, ''))
        self.assertIn('nothing needs the exception shell -> comms', result.stderr)

    def test_allow_arrows_in_a_circle_fail(self):
        cases = [  # the lines added, the circle reported
            (['allow connection -> comms'], 'comms -> connection -> comms'),
            (['allow users -> comms'], 'comms -> connection -> users -> comms'),
            (['except modulebus -> comms'], 'comms -> modulebus -> comms'),
        ]
        for lines, circle in cases:
            with self.subTest(lines=lines):
                table = self.table_with(*lines)
                self.assertFailsWith(run_check(self.pristine, table),
                                     f'{table}: the allowed arrows go round in a circle: {circle}')

    def test_a_folder_missing_from_the_table_fails(self):
        cases = [
            'Dravex/newfeature/Thing.cpp',
            'Comweave/src/newpart/Thing.cpp',
            'TSControls/newpart/Thing.h',
            'platform/newpart/src/Thing.cpp',
            'common/newpart/Thing.cpp',
            # Every folder of the tests is in the table too.
            'tests/Viewer/Thing_test.cpp',
            'tests/scripts/Thing.cpp',
        ]
        for relpath in cases:
            with self.subTest(file=relpath):
                root = self.copy()
                self.plant(root, relpath, 'Base64.h')
                self.assertFailsWith(run_check(root), f'{relpath}: its folder is not in the layer table')

    def test_a_folder_that_does_not_exist_fails(self):
        root = self.copy()
        with open(os.path.join(root, 'Dravex', 'CMakeLists.txt')) as f:
            text = f.read()
        line = text[:text.index('brackwen_add_subdirectories(')].count('\n') + 1
        self.write(root, 'Dravex/CMakeLists.txt', [text.replace(' app)', ' reports app)').rstrip('\n')])
        self.assertFailsWith(run_check(root), f'Dravex/CMakeLists.txt:{line}: names the folder reports, '
                             'which has no CMakeLists.txt')
        root = self.copy()
        line = self.plant_line(root, 'tests/CMakeLists.txt', 'add_subdirectory(Viewer)')
        self.assertFailsWith(run_check(root), f'tests/CMakeLists.txt:{line}: names the folder Viewer, '
                             'which has no CMakeLists.txt')
        table = self.table_with('unit reports in feature Dravex/reports')
        self.assertFailsWith(run_check(self.pristine, table),
                             'the layer table gives unit reports the folder Dravex/reports, which does not exist')
        table = self.table_with('tests tests/Dravex/reports app')
        self.assertFailsWith(run_check(self.pristine, table),
                             'the layer table names the test folder tests/Dravex/reports, which does not exist')

    def test_wrong_link_lines_are_named_by_file_and_line(self):
        cases = [  # CMake file, line, the arrow reported
            ('Dravex/shell/CMakeLists.txt', 'target_link_libraries(dravex_logger_session PUBLIC dravex_shell)',
             'dravex_logger_session links dravex_shell (logger-session -> shell)'),
            ('Dravex/model/CMakeLists.txt', 'target_link_libraries(dravex_model PUBLIC dravex_shell)',
             'dravex_model links dravex_shell (model -> shell)'),
            ('Dravex/pages/CMakeLists.txt', 'target_link_libraries(dravex_pages PUBLIC dravex_icon_dialogs)',
             'dravex_pages links dravex_icon_dialogs (pages -> icon-dialogs)'),
            ('Dravex/icons/kinds/CMakeLists.txt', 'target_link_libraries(dravex_icon_kinds PUBLIC dravex_net_editor)',
             'dravex_icon_kinds links dravex_net_editor (icon-kinds -> net-editor)'),
            ('Dravex/logger/CMakeLists.txt', 'target_link_libraries(dravex_online PUBLIC dravex_config)',
             'dravex_online links dravex_config (online -> config)'),
            # Through an interface library: the icons are not the transfers'.
            ('Dravex/icons/dialogs/CMakeLists.txt', 'target_link_libraries(dravex_icon_dialogs PUBLIC dravex_net)',
             'dravex_icon_dialogs links dravex_net (icon-dialogs -> net-transfer)'),
            ('Dravex/icons/dialogs/CMakeLists.txt',
             'target_link_libraries(dravex_icon_dialogs INTERFACE $<TARGET_OBJECTS:dravex_net_resources>)',
             'dravex_icon_dialogs links dravex_net_resources (icon-dialogs -> net-transfer)'),
            ('Comweave/CMakeLists.txt', 'target_link_libraries(comweave_core PUBLIC comweave_dialogs)',
             'comweave_core links comweave_dialogs (exports -> comweave-dialogs)'),
            ('TSControls/CMakeLists.txt', 'target_link_libraries(tscontrols_core PUBLIC tscontrols_qt)',
             'tscontrols_core links tscontrols_qt (controls -> tscontrols-dialogs)'),
            ('common/pages/CMakeLists.txt', 'target_link_libraries(common_pages PUBLIC comweave_link)',
             'common_pages links comweave_link (pages-common -> comweave)'),
            ('tests/loggersim/CMakeLists.txt', 'target_link_libraries(loggersim PUBLIC plat_core)',
             'loggersim links plat_core (loggersim -> plat-core)'),
            ('Ambrel/link/CMakeLists.txt', 'target_link_libraries(ambrel_link PUBLIC dravex_base)',
             'ambrel_link links dravex_base (ambrel-link -> base)'),
        ]
        root = self.copy()
        for relpath, text, arrow in cases:
            with self.subTest(file=relpath, line=text):
                path = os.path.join(root, relpath)
                with open(path) as f:
                    original = f.read().splitlines()
                line = self.plant_line(root, relpath, text)
                result = run_check(root)
                self.write(root, relpath, original)
                self.assertFailsWith(result, f'{relpath}:{line}: {arrow}')

    def test_a_target_or_link_line_the_check_cannot_place_fails(self):
        root = self.copy()
        self.plant_line(root, 'Dravex/net/CMakeLists.txt', 'add_library(dravex_net_extra STATIC extra.cpp)')
        self.assertFailsWith(run_check(root), 'Dravex/net/CMakeLists.txt: the target dravex_net_extra '
                             'has no unit in the layer table')
        root = self.copy()
        line = self.plant_line(root, 'Dravex/net/CMakeLists.txt',
                               'target_link_libraries(${net_target} PUBLIC dravex_shell)')
        self.assertFailsWith(run_check(root), f'Dravex/net/CMakeLists.txt:{line}: a link line '
                             'whose target the check cannot name')
        table = self.table_with('targets net-model dravex_net_gone')
        self.assertFailsWith(run_check(self.pristine, table),
                             'the layer table names the target dravex_net_gone, which no CMake file of the tree makes')

    def test_an_include_after_a_comment_is_read(self):
        # The net's model planted with the net view: the directive counts
        # wherever the preprocessor sees it, and is reported on the line of
        # its "#".
        cases = [  # lines planted, the line of the include among them, how it is shown
            (['/* x */ #include "NetView.h"'], 0, '"NetView.h"'),
            (['/**/#include <NetView.h>'], 0, '<NetView.h>'),
            (['#include /* x */ "NetView.h"'], 0, '"NetView.h"'),
            (['# /* x */ include "NetView.h"'], 0, '"NetView.h"'),
            (['/* one', '   two */ #include "NetView.h"'], 1, '"NetView.h"'),
            (['#include \\', '  "NetView.h"'], 0, '"NetView.h"'),
            (['/* a comment \\', 'joined */ #include "NetView.h"'], 1, '"NetView.h"'),
            # A comment marker inside a literal opens no comment.
            (['const char* kOpen = "/*";', '#include "NetView.h"', 'const char* kClose = "*/";'], 1, '"NetView.h"'),
            (["const char kSlash = '/', kStar = '*';", '#include "NetView.h"'], 1, '"NetView.h"'),
            (['const char* kRaw = R"x(/* )x";', '#include "NetView.h"', '// */'], 1, '"NetView.h"'),
        ]
        root = self.copy()
        relpath = 'Dravex/net/model/NetDoc.cpp'
        for lines, at, shown in cases:
            with self.subTest(lines=lines):
                result, line = self.check_planted(root, relpath, '\n'.join(lines))
                self.assertFailsWith(result, f'{relpath}:{line + at}: includes {shown} (net-model -> net-editor)')

    def test_an_include_inside_a_comment_or_a_literal_passes(self):
        root = self.copy()
        relpath = 'Dravex/net/model/NetDoc.cpp'
        for text in ['/* #include "NetView.h" */',
                     '/* a comment\n#include "NetView.h"\n*/',
                     '// #include "NetView.h"',
                     '// a comment \\\n#include "NetView.h"',
                     'const char* kText = "#include \\"NetView.h\\"";']:
            with self.subTest(text=text):
                self.assertEqual(self.check_planted(root, relpath, text)[0], (0, ''))

    def test_the_link_lines_of_test_programs_are_read(self):
        # A test program is held to the units its sources mirror, whatever
        # form its link line takes: the LIBS of brackwen_add_test and
        # brackwen_add_fuzzer, or a link line of its own.
        logger = 'comms+config+connection+diagnostics+firmware+modulebus+online+users'
        cases = [  # CMake file, text replaced, its replacement, the target and arrow reported
            ('tests/Ambrel/link/CMakeLists.txt', 'LIBS ambrel_link ambrel_test_support',
             'LIBS ambrel_link dravex_app ambrel_test_support', 'ambrel_link_tests links dravex_app (ambrel-link -> app)'),
            ('tests/Dravex/model/CMakeLists.txt', 'LIBS dravex_model ', 'LIBS dravex_model dravex_app ',
             'dravex_model_tests links dravex_app (model -> app)'),
            ('tests/Dravex/grid/CMakeLists.txt', 'LIBS dravex_grid_model Qt6::Core',
             'LIBS dravex_grid_model dravex_grid Qt6::Core', 'dravex_grid_model_tests links dravex_grid (grid-model -> grid)'),
            ('tests/Dravex/logger/CMakeLists.txt', 'LIBS dravex_logger ', 'LIBS dravex_logger dravex_app ',
             f'dravex_logger_tests links dravex_app ({logger} -> app)'),
            ('tests/platform/core/CMakeLists.txt', 'LIBS plat_core ', 'LIBS plat_core plat_ui ',
             'plat_core_tests links plat_ui (plat-core -> plat-ui)'),
            ('tests/common/xml/CMakeLists.txt', 'LIBS common_xml ', 'LIBS common_xml comweave_core ',
             'common_xml_tests links comweave_core (xml -> exports)'),
            ('tests/Comweave/CMakeLists.txt', 'LIBS comweave_dialogs ', 'LIBS comweave_dialogs tscontrols_core ',
             'comweave_tests links tscontrols_core (comms-log+comweave-api+comweave-app+comweave-dialogs+exports+link'
             '+linkdemo+messages+protocol+transport -> controls)'),
            # Through an interface library of the product.
            ('tests/TSControls/dialogs/CMakeLists.txt', 'LIBS tscontrols_qt ', 'LIBS tscontrols_qt comweave_internals ',
             'tscontrols_dialog_tests links comweave_internals (tscontrols-dialogs -> exports)'),
            # A product source compiled into the program counts for its own unit.
            ('tests/fuzz/settings_port.cmake', 'Ambrel/link/SettingsPort.cpp)', 'Ambrel/link/SettingsPort.cpp LIBS dravex_base)',
             'settings_port_fuzz links dravex_base (ambrel-link -> base)'),
            # The tests' own libraries are held to the program's folder.
            ('tests/Ambrel/link/CMakeLists.txt', 'LIBS ambrel_link ambrel_test_support',
             'LIBS ambrel_link dravex_test_support', 'ambrel_link_tests links dravex_test_support '
             '(ambrel-tests -> dravex-test-support)'),
            ('tests/platform/core/CMakeLists.txt', 'LIBS plat_core ', 'LIBS plat_core loggersim ',
             'plat_core_tests links loggersim (platform-tests -> loggersim)'),
            ('tests/Comweave/CMakeLists.txt', 'plat_core loggersim', 'plat_core loggersim ambrel_test_support',
             'comweave_tests links ambrel_test_support (comweave-tests -> ambrel-tests)'),
        ]
        root = self.copy()
        for relpath, old, new, reported in cases:
            with self.subTest(file=relpath, libs=new):
                result, _ = self.check_edited(root, relpath, old, new)
                with open(os.path.join(root, relpath)) as f:
                    line = f.read().split('(NAME ' + reported.split()[0])[0].count('\n') + 1
                self.assertFailsWith(result, f'{relpath}:{line}: {reported}')

    def test_a_test_programs_own_link_line_is_held_like_its_libs(self):
        cases = [  # CMake file, line planted, the arrow reported
            ('tests/Dravex/model/CMakeLists.txt', 'target_link_libraries(dravex_model_tests PRIVATE dravex_shell)',
             'dravex_model_tests links dravex_shell (model -> shell)'),
            ('tests/Ambrel/frame/CMakeLists.txt', 'target_link_libraries(ambrel_frame_tests PRIVATE dravex_base)',
             'ambrel_frame_tests links dravex_base (ambrel-app -> base)'),
            ('tests/loggersim/CMakeLists.txt', 'target_link_libraries(loggersim_program PRIVATE brackwen_test_support)',
             'loggersim_program links brackwen_test_support (loggersim -> test-support)'),
            # A program of its own, made by the test function.
            ('tests/Dravex/net/CMakeLists.txt',
             'brackwen_add_test(NAME dravex_net_more_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/model/More_test.cpp '
             'LIBS dravex_net_model dravex_net_editor)',
             'dravex_net_more_tests links dravex_net_editor (net-model -> net-editor)'),
            ('tests/Dravex/CMakeLists.txt',
             'add_executable(dravex_base_tool ${CMAKE_CURRENT_SOURCE_DIR}/base/tool.cpp)\n'
             'target_link_libraries(dravex_base_tool PRIVATE dravex_shell)',
             'dravex_base_tool links dravex_shell (base -> shell)'),
        ]
        root = self.copy()
        for relpath, text, reported in cases:
            with self.subTest(file=relpath, line=text):
                result, line = self.check_planted(root, relpath, text)
                self.assertFailsWith(result, f'{relpath}:{line + text.count(chr(10))}: {reported}')

    def test_a_fuzz_target_links_no_two_programs_together(self):
        # What mirrors no product folder tests what it links: one unit of it
        # must reach the others or stand beside them.
        cases = [  # CMake file, text replaced, its replacement, the units reported
            ('tests/fuzz/ambrel_page.cmake', 'LIBS ambrel_page)', 'LIBS ambrel_page dravex_model)', 'model, page'),
            ('tests/fuzz/nt2.cmake', 'LIBS dravex_shell ', 'LIBS ambrel_link dravex_shell ', None),
            ('tests/TSControls/CMakeLists.txt', 'LIBS tscontrols_core)', 'LIBS tscontrols_core comweave_core)',
             'controls, exports'),
        ]
        root = self.copy()
        for relpath, old, new, units in cases:
            with self.subTest(file=relpath, libs=new):
                result, line = self.check_edited(root, relpath, old, new)
                code, out = result
                self.assertEqual(code, 1)
                with open(os.path.join(root, relpath)) as f:
                    text = f.read()
                call = text[:text.index(old)].rfind('brackwen_add_fuzzer(')
                where = f'{relpath}:{text[:call].count(chr(10)) + 1}: '
                self.assertEqual(len(out.splitlines()), 1, out)
                self.assertTrue(out.startswith(where), out)
                self.assertIn(' links units that no one of them reaches: ', out)
                if units:
                    self.assertTrue(out.rstrip().endswith(units), out)
                else:
                    self.assertIn('ambrel-link', out)
        # Features side by side pass, as the program links them.
        self.assertEqual(self.check_edited(root, 'tests/fuzz/mbi.cmake', 'LIBS dravex_shell ',
                                           'LIBS dravex_factory dravex_shell ')[0], (0, ''))

    def test_allowed_test_links_pass(self):
        root = self.copy()
        # A feature's test wires in its neighbours.
        self.plant_line(root, 'tests/Dravex/logger/CMakeLists.txt',
                        'target_link_libraries(dravex_logger_tests PRIVATE dravex_pages dravex_factory)')
        # The peers and the fixtures of the program's folder.
        self.plant_line(root, 'tests/Dravex/net/CMakeLists.txt',
                        'target_link_libraries(dravex_net_model_tests PRIVATE bootsim metersim)')
        # A folder above units that the program reaches.
        self.plant_line(root, 'tests/Dravex/app/CMakeLists.txt',
                        'target_include_directories(dravex_app_tests PRIVATE ${PROJECT_SOURCE_DIR}/Comweave/src)')
        # A product source compiled into a fuzz target stands for its unit.
        self.plant_line(root, 'tests/fuzz/settings_port.cmake',
                        'target_link_libraries(settings_port_fuzz PRIVATE plat_profile comweave_internals)')
        self.assertEqual(run_check(root), (0, ''))

    def test_what_the_test_function_links_is_read_for_each_program(self):
        root = self.copy()
        result, _ = self.check_edited(root, 'cmake/ProjectOptions.cmake', 'PRIVATE ${T_LIBS} GTest::gtest',
                                      'PRIVATE ${T_LIBS} dravex_base GTest::gtest')
        code, out = result
        self.assertEqual(code, 1)
        self.assertIn('tests/platform/core/CMakeLists.txt:2: plat_core_tests links dravex_base (plat-core -> base)',
                      out.splitlines())
        self.assertIn('tests/Ambrel/page/CMakeLists.txt:6: ambrel_page_tests links dravex_base (page -> base)',
                      out.splitlines())
        self.assertNotIn('dravex_app_tests', out)

    def test_links_and_include_folders_through_variables_and_functions(self):
        cases = [  # lines planted in Dravex/model/CMakeLists.txt, the one reported among them, what it says
            (['set(dravex_model_extra dravex_shell)', 'target_link_libraries(dravex_model PUBLIC ${dravex_model_extra})'],
             1, 'dravex_model links dravex_shell (model -> shell)'),
            (['foreach(extra IN ITEMS dravex_pictures dravex_shell)',
              '  list(APPEND dravex_model_extra ${extra})', 'endforeach()',
              'target_link_libraries(dravex_model PUBLIC ${dravex_model_extra})'],
             3, 'dravex_model links dravex_shell (model -> shell)'),
            (['function(dravex_model_links target)', '  target_link_libraries(${target} PUBLIC ${ARGN})',
              'endfunction()', 'dravex_model_links(dravex_model dravex_shell)'],
             3, 'dravex_model links dravex_shell (model -> shell)'),
            (['function(dravex_model_part)', '  cmake_parse_arguments(P "" "NAME" "LIBS" ${ARGN})',
              '  add_library(${P_NAME} STATIC part.cpp)', '  target_link_libraries(${P_NAME} PUBLIC ${P_LIBS})',
              'endfunction()', 'dravex_model_part(NAME dravex_model_part LIBS dravex_base dravex_shell)'],
             5, 'dravex_model_part links dravex_shell (model -> shell)'),
            (['target_link_libraries(dravex_model PUBLIC ${DRAVEX_MODEL_EXTRA})'],
             0, 'dravex_model links through ${DRAVEX_MODEL_EXTRA}, which the check cannot read'),
            (['target_include_directories(dravex_model PRIVATE ${PROJECT_SOURCE_DIR}/Dravex/shell)'],
             0, 'dravex_model takes the include folder Dravex/shell (model -> shell)'),
            (['target_include_directories(dravex_model PRIVATE ../shell)'],
             0, 'dravex_model takes the include folder Dravex/shell (model -> shell)'),
            (['get_filename_component(dravex_top ${CMAKE_CURRENT_SOURCE_DIR}/.. ABSOLUTE)',
              'target_include_directories(dravex_model PRIVATE "${dravex_top}/net/editor")'],
             1, 'dravex_model takes the include folder Dravex/net/editor (model -> net-editor)'),
            (['target_include_directories(dravex_model PRIVATE $<TARGET_PROPERTY:dravex_shell,INTERFACE_INCLUDE_DIRECTORIES>)'],
             0, 'dravex_model takes the include folders of dravex_shell (model -> shell)'),
            (['target_include_directories(dravex_model PRIVATE ${DRAVEX_SOMEWHERE})'],
             0, 'dravex_model takes include folders through ${DRAVEX_SOMEWHERE}, which the check cannot read'),
            # Forms that reach past the target commands.
            (['link_libraries(dravex_shell)'],
             0, 'link_libraries() reaches every target of its folder past the check: '
                'give each target its own with target_link_libraries or target_include_directories'),
            (['include_directories(${CMAKE_CURRENT_SOURCE_DIR}/../shell)'],
             0, 'include_directories() reaches every target of its folder past the check: '
                'give each target its own with target_link_libraries or target_include_directories'),
            (['set_property(TARGET dravex_model APPEND PROPERTY INTERFACE_LINK_LIBRARIES dravex_shell)'],
             0, 'sets INTERFACE_LINK_LIBRARIES by hand, past the check: '
                'use target_link_libraries or target_include_directories'),
            (['set_target_properties(dravex_model PROPERTIES OUTPUT_NAME model INCLUDE_DIRECTORIES /tmp)'],
             0, 'sets INCLUDE_DIRECTORIES by hand, past the check: '
                'use target_link_libraries or target_include_directories'),
        ]
        root = self.copy()
        relpath = 'Dravex/model/CMakeLists.txt'
        for lines, at, reported in cases:
            with self.subTest(lines=lines):
                result, line = self.check_planted(root, relpath, '\n'.join(lines))
                self.assertFailsWith(result, f'{relpath}:{line + at}: {reported}')

    def test_include_folders_of_tests_are_held_like_their_links(self):
        cases = [  # CMake file, line planted, the arrow reported
            ('tests/Ambrel/link/CMakeLists.txt',
             'target_include_directories(ambrel_link_tests PRIVATE ${PROJECT_SOURCE_DIR}/Dravex/base)',
             'ambrel_link_tests takes the include folder Dravex/base (ambrel-link -> base)'),
            # A folder above units fails when the target reaches none of them.
            ('tests/TSControls/CMakeLists.txt',
             'target_include_directories(tscontrols_core_tests PRIVATE ${PROJECT_SOURCE_DIR}/Comweave/src)',
             'tscontrols_core_tests takes the include folder Comweave/src (controls+instruments+tscontrols-core -> '
             'comms-log, comweave-app, comweave-dialogs, exports, link, messages, protocol, transport)'),
            ('tests/Ambrel/link/CMakeLists.txt',
             'target_include_directories(ambrel_link_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/Dravex/support)',
             'ambrel_link_tests takes the include folder tests/Dravex/support (ambrel-tests -> dravex-test-support)'),
        ]
        root = self.copy()
        for relpath, text, reported in cases:
            with self.subTest(file=relpath, line=text):
                result, line = self.check_planted(root, relpath, text)
                self.assertFailsWith(result, f'{relpath}:{line}: {reported}')

    def test_the_top_of_the_project_may_not_link_past_the_check(self):
        cases = [('cmake/ProjectOptions.cmake', 'link_libraries(dravex_app)'),
                 ('CMakeLists.txt', 'include_directories(Dravex/shell)')]
        root = self.copy()
        for relpath, text in cases:
            with self.subTest(file=relpath):
                result, line = self.check_planted(root, relpath, text)
                self.assertFailsWith(result, f'{relpath}:{line}: {text.split("(")[0]}() reaches every target of its '
                                     'folder past the check: give each target its own with target_link_libraries '
                                     'or target_include_directories')

    def test_widget_free_units_use_no_qt_widgets(self):
        includes = [  # file, include line, the unit
            ('Dravex/model/session/LoggerSession.cpp', '#include <QWidget>', 'model'),
            ('Dravex/model/session/LoggerSession.cpp', '#include <QtWidgets/QWidget>', 'model'),
            ('Dravex/net/model/NetDoc.cpp', '#include <QtWidgets/qwidget.h>', 'net-model'),
            ('Dravex/net/model/NetDoc.cpp', '#include <QtWidgets/QtWidgets>', 'net-model'),
            ('Dravex/icons/kinds/board/EngInputsIcon.cpp', '#include "QDialog"', 'icon-kinds'),
            ('Dravex/grid/model/TableCell.cpp', '#include <QtPrintSupport/QPrinter>', 'grid-model'),
            ('Dravex/base/ByteOrder.h', '#include <QPrintDialog>', 'base'),
            ('Comweave/src/link/LinkManager.cpp', '#include <QApplication>', 'link'),
            ('common/xml/XmlParser.cpp', '/* ui */ #include <QLabel>', 'xml'),
            ('platform/core/src/Clock.cpp', '#include <QtWidgets/QMessageBox>', 'plat-core'),
        ]
        root = self.copy()
        for relpath, text, unit in includes:
            with self.subTest(file=relpath, include=text):
                self.assertTrue(os.path.exists(os.path.join(root, relpath)), relpath)
                result, line = self.check_planted(root, relpath, text)
                shown = text[text.index('include') + len('include'):].strip()
                self.assertFailsWith(result, f'{relpath}:{line}: includes {shown} ({unit} -> Qt Widgets)')
        links = [  # CMake file, line planted, the target, what it links and its unit
            ('Dravex/model/CMakeLists.txt', 'target_link_libraries(dravex_model PUBLIC Qt6::Widgets)',
             'dravex_model links Qt6::Widgets (model -> Qt Widgets)'),
            ('Comweave/CMakeLists.txt', 'target_link_libraries(comweave_core PRIVATE Qt6::PrintSupport)',
             'comweave_core links Qt6::PrintSupport (exports -> Qt Widgets)'),
            ('Dravex/grid/CMakeLists.txt', 'target_link_libraries(dravex_grid_model PUBLIC Qt::Widgets)',
             'dravex_grid_model links Qt::Widgets (grid-model -> Qt Widgets)'),
        ]
        for relpath, text, reported in links:
            with self.subTest(file=relpath, line=text):
                result, line = self.check_planted(root, relpath, text)
                self.assertFailsWith(result, f'{relpath}:{line}: {reported}')

    def test_qt_gui_and_widgets_outside_the_marked_units_pass(self):
        root = self.copy()
        self.plant_line(root, 'Dravex/model/session/LoggerSession.cpp', '#include <QImage>')
        self.plant_line(root, 'Dravex/model/session/LoggerSession.cpp', '#include <QAction>')   # Qt Gui's in Qt 6
        self.plant_line(root, 'Dravex/net/model/NetDoc.cpp', '#include <QtGui/QPainter>')
        self.plant_line(root, 'Dravex/shell/StatusBar.cpp', '#include <QtWidgets/QWidget>')     # not marked
        self.plant_line(root, 'Dravex/shell/CMakeLists.txt', 'target_link_libraries(dravex_shell PUBLIC Qt6::Widgets)')
        self.assertEqual(run_check(root), (0, ''))

    def test_a_table_of_widget_free_units_needs_qt_and_known_units(self):
        result = subprocess.run([sys.executable, CHECK, '--root', self.pristine, '--qt-headers', self.scratch],
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout),
                         (1, "cannot find Qt's headers folder, which holds QtWidgets/ (give --qt-headers)\n"))
        table = self.table_with('widgetfree model viewer')
        self.assertEqual(run_check(self.pristine, table), (1, f'{table}:{self.table_length() + 1}: unknown unit viewer\n'))

    def table_length(self):
        with open(TABLE) as f:
            return len(f.read().splitlines())


if __name__ == '__main__':
    unittest.main()
