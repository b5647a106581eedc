"""The layer check passes on a small project laid out as the tree is, with
the tree's table, and fails, naming file and line, on every form of wrong
arrow planted in it: includes in any spelling, link lines, sources,
objects, include folders, compile options and flags, precompiled headers,
test programs, folders and table lines.

The project is configured once with the compiler of the build that runs
this test (GCC in the plain build, clang in the sanitizer build), with the
tree's own unity batches, and its objects preprocessed once (a compiler
launcher writes the compiler's records of them and no code: the check reads
nothing else of an object). The planted cases are judged together, a few
rounds of them, each round at most one configure and one run of the check,
so that the check reads the code model, the link lines and the compiler's
records as it does in the tree's build."""

import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                      os.path.join(os.path.dirname(__file__), '..', '..'))
# The build folder this test runs in: the project takes its compiler, and
# what CMake found out about it, from there.
BUILD = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(TOP, 'build'))
CHECK = os.path.join(TOP, 'scripts', 'check-layers')
TABLE = os.path.join(TOP, 'scripts', 'layers.table')

# The project's CMake files: its targets, named as the tree's and standing
# where the tree's stand, with the same kinds of link lines. A target whose
# sources only the check's cases need to see compiled has a source file;
# the others hold headers alone, and nothing of the project is linked.
CMAKE = {
    'CMakeLists.txt': """
cmake_minimum_required(VERSION 3.25)
project(Planted CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/cmake)
include(ProjectOptions)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)
add_subdirectory(platform)
add_subdirectory(Comweave)
add_subdirectory(common)
add_subdirectory(TSControls)
add_subdirectory(Dravex)
add_subdirectory(Ambrel)
add_subdirectory(tests)
add_subdirectory(bench)
""",
    'cmake/ProjectOptions.cmake': f"""
include({TOP}/cmake/UnityBuild.cmake)
include({TOP}/scripts/check-layers.cmake)
function(brackwen_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${{CMAKE_CURRENT_SOURCE_DIR}}/${{dir}}/CMakeLists.txt)
      add_subdirectory(${{dir}})
    endif()
  endforeach()
endfunction()
function(brackwen_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${{ARGN}})
  add_executable(${{T_NAME}} ${{T_SOURCES}})
  target_link_libraries(${{T_NAME}} PRIVATE ${{T_LIBS}})
endfunction()
function(brackwen_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${{ARGN}})
  add_executable(${{F_NAME}} ${{F_SOURCES}})
  target_link_libraries(${{F_NAME}} PRIVATE ${{F_LIBS}})
endfunction()
# A target of headers alone links as C++ would.
function(planted_languages)
  brackwen_layers_targets(${{PROJECT_SOURCE_DIR}} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${{t}} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      set_target_properties(${{t}} PROPERTIES LINKER_LANGUAGE CXX)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${{PROJECT_SOURCE_DIR}} CALL planted_languages)
""",
    'platform/CMakeLists.txt': 'brackwen_add_subdirectories(core serial ui)',
    'platform/core/CMakeLists.txt': """
add_library(plat_core STATIC include/plat/Clock.h)
target_include_directories(plat_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(plat_core PUBLIC Qt6::Core)
""",
    'platform/serial/CMakeLists.txt': """
add_library(plat_serial STATIC include/plat/Serial.h)
target_include_directories(plat_serial PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(plat_serial PUBLIC plat_core)
""",
    'platform/ui/CMakeLists.txt': """
add_library(plat_ui STATIC include/plat/ui/MessageBox.h)
target_include_directories(plat_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(plat_ui PUBLIC plat_core Qt6::Widgets)
""",
    'Comweave/CMakeLists.txt': """
add_library(comweave_core STATIC src/log/Log.cpp)
target_include_directories(comweave_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(comweave_core PUBLIC plat_core plat_serial)
add_library(comweave_dialogs STATIC src/dialogs/CommDialogs.h)
target_link_libraries(comweave_dialogs PUBLIC comweave_core plat_ui Qt6::Widgets)
add_library(Comweave STATIC src/exports/Exports.h)
target_link_libraries(Comweave PUBLIC comweave_core comweave_dialogs)
add_library(comweave_link INTERFACE)
target_include_directories(comweave_link INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(comweave_link INTERFACE comweave_core)
add_library(comweave_internals INTERFACE)
target_include_directories(comweave_internals INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(comweave_internals INTERFACE comweave_core)
add_executable(comweave-linkdemo demo/LinkDemo.h)
target_link_libraries(comweave-linkdemo PRIVATE comweave_core)
""",
    'common/CMakeLists.txt': 'brackwen_add_subdirectories(xml pages)',
    'common/xml/CMakeLists.txt': """
add_library(common_xml STATIC XmlParser.h)
target_include_directories(common_xml PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(common_xml PUBLIC Qt6::Core)
""",
    'common/pages/CMakeLists.txt': """
add_library(common_pages STATIC PageFile.h)
target_include_directories(common_pages PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(common_pages PUBLIC common_xml)
""",
    'TSControls/CMakeLists.txt': """
add_library(tscontrols_core STATIC core/ControlsApp.h)
target_include_directories(tscontrols_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/core/include)
add_library(tscontrols_qt STATIC dialogs/PropertyDialog.h)
target_link_libraries(tscontrols_qt PUBLIC tscontrols_core)
add_library(TSControls STATIC core/include/TSControls.h)
target_link_libraries(TSControls PUBLIC tscontrols_qt)
add_executable(tsc-host host/Host.h)
target_include_directories(tsc-host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/core/include)
""",
    'TSControls/CoreSources.cmake': '',
    'Dravex/CMakeLists.txt':
        'brackwen_add_subdirectories(base expression pictures model draw shell logger factory net icons pages grid '
        'data app)',
    'Dravex/base/CMakeLists.txt': """
add_library(dravex_base STATIC Base.cpp)
target_include_directories(dravex_base PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dravex_base PUBLIC comweave_link plat_core)
""",
    'Dravex/expression/CMakeLists.txt': """
add_library(dravex_expression STATIC Expression.cpp)
target_include_directories(dravex_expression PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dravex_expression PUBLIC plat_core)
""",
    'Dravex/pictures/CMakeLists.txt': """
add_library(dravex_pictures STATIC PictureBitmaps.h)
target_link_libraries(dravex_pictures PUBLIC plat_core Qt6::Gui)
""",
    'Dravex/model/CMakeLists.txt': """
add_library(dravex_model STATIC users/UserRights.cpp)
target_include_directories(dravex_model PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/session ${CMAKE_CURRENT_SOURCE_DIR}/users)
target_link_libraries(dravex_model PUBLIC dravex_base common_pages Qt6::Gui)
""",
    'Dravex/draw/CMakeLists.txt': """
add_library(dravex_draw_objects STATIC objects/DravexCtrl.h)
target_include_directories(dravex_draw_objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/objects)
target_link_libraries(dravex_draw_objects PUBLIC dravex_model)
add_library(dravex_draw STATIC view/DravexView.h)
target_include_directories(dravex_draw PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/view)
target_link_libraries(dravex_draw PUBLIC dravex_draw_objects)
""",
    'Dravex/shell/CMakeLists.txt': """
add_library(dravex_shell STATIC StatusBar.h)
target_include_directories(dravex_shell PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dravex_shell PUBLIC dravex_model dravex_pictures)
add_library(dravex_logger_session STATIC session/CommsDialog.h)
target_include_directories(dravex_logger_session PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/session)
target_link_libraries(dravex_logger_session PUBLIC dravex_model dravex_pictures)
""",
    'Dravex/logger/CMakeLists.txt': """
add_library(dravex_connection STATIC connection/ConnectionDialog.h)
target_link_libraries(dravex_connection PUBLIC dravex_logger_session dravex_users)
add_library(dravex_comms STATIC comms/LaunchView.h)
target_link_libraries(dravex_comms PUBLIC dravex_connection dravex_modulebus)
add_library(dravex_modulebus STATIC modulebus/ModuleDialogs.h)
target_link_libraries(dravex_modulebus PUBLIC dravex_logger_session)
add_library(dravex_config STATIC config/ConfigSheet.h)
target_link_libraries(dravex_config PUBLIC dravex_logger_session dravex_diagnostics)
add_library(dravex_users STATIC users/UsersDialog.cpp)
target_link_libraries(dravex_users PUBLIC dravex_logger_session Qt6::Widgets Qt6::PrintSupport)
add_library(dravex_diagnostics STATIC diagnostics/DiagnosticLogViewer.h)
target_link_libraries(dravex_diagnostics PUBLIC dravex_logger_session)
add_library(dravex_online STATIC online/RemoteControlDialog.h)
target_link_libraries(dravex_online PUBLIC dravex_logger_session)
add_library(dravex_firmware STATIC firmware/FirmwareDialog.h)
target_link_libraries(dravex_firmware PUBLIC dravex_logger_session)
add_library(dravex_logger INTERFACE)
target_link_libraries(dravex_logger INTERFACE dravex_connection dravex_comms dravex_modulebus dravex_config
                      dravex_users dravex_diagnostics dravex_online dravex_firmware)
""",
    'Dravex/factory/CMakeLists.txt': """
add_library(dravex_ftdi_eeprom STATIC ftdi/Eeprom.h)
target_link_libraries(dravex_ftdi_eeprom PUBLIC dravex_logger_session)
add_library(dravex_factory STATIC Factory.h)
target_link_libraries(dravex_factory PUBLIC dravex_firmware dravex_ftdi_eeprom)
""",
    'Dravex/net/CMakeLists.txt': """
add_library(dravex_net_model STATIC model/NetRecord.h)
target_include_directories(dravex_net_model PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/model)
target_link_libraries(dravex_net_model PUBLIC dravex_draw_objects)
add_library(dravex_net_editor STATIC editor/NetView.cpp)
target_include_directories(dravex_net_editor PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/editor ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dravex_net_editor PUBLIC dravex_net_model dravex_draw dravex_logger_session)
add_library(dravex_net_resources OBJECT transfer/Resources.cpp)
add_library(dravex_net_transfer STATIC transfer/Transfer.h)
target_link_libraries(dravex_net_transfer PUBLIC dravex_net_model INTERFACE $<TARGET_OBJECTS:dravex_net_resources>)
add_library(dravex_net INTERFACE)
target_link_libraries(dravex_net INTERFACE dravex_net_model dravex_net_editor dravex_net_transfer)
""",
    'Dravex/icons/CMakeLists.txt': """
brackwen_add_subdirectories(kinds dialogs)
add_library(dravex_icons INTERFACE)
target_link_libraries(dravex_icons INTERFACE dravex_icon_kinds dravex_icon_dialogs)
""",
    'Dravex/icons/kinds/CMakeLists.txt': """
add_library(dravex_icon_kinds STATIC board/EngInputsIcon.h)
target_link_libraries(dravex_icon_kinds PUBLIC dravex_net_model)
""",
    'Dravex/icons/dialogs/CMakeLists.txt': """
add_library(dravex_icon_dialogs STATIC WebIconDialog.h)
target_include_directories(dravex_icon_dialogs PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dravex_icon_dialogs PUBLIC dravex_icon_kinds dravex_net_editor)
""",
    'Dravex/pages/CMakeLists.txt': """
add_library(dravex_pages STATIC WebDoc.h)
target_include_directories(dravex_pages PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dravex_pages PUBLIC dravex_logger_session)
""",
    'Dravex/grid/CMakeLists.txt': """
add_library(dravex_grid_model STATIC model/Cell.cpp)
target_link_libraries(dravex_grid_model PUBLIC dravex_base Qt6::Gui)
add_library(dravex_grid STATIC window/GridWindow.h)
target_include_directories(dravex_grid PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/window)
target_link_libraries(dravex_grid PUBLIC dravex_grid_model dravex_logger_session)
""",
    'Dravex/data/CMakeLists.txt': """
add_library(dravex_data_ui STATIC dialogs/DataListingDialog.cpp)
target_link_libraries(dravex_data_ui PUBLIC dravex_logger_session)
""",
    'Dravex/app/CMakeLists.txt': """
add_library(dravex_app STATIC DravexApp.cpp)
target_include_directories(dravex_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dravex_app PUBLIC dravex_logger dravex_factory dravex_net dravex_icons dravex_pages dravex_grid
                      dravex_data_ui)
add_executable(dravex Main.h)
target_link_libraries(dravex PRIVATE dravex_app)
""",
    'Ambrel/CMakeLists.txt': 'brackwen_add_subdirectories(link page browser frame app)',
    'Ambrel/link/CMakeLists.txt': """
add_library(ambrel_link STATIC CommsThread.h)
target_include_directories(ambrel_link PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(ambrel_link PUBLIC comweave_link TSControls)
""",
    'Ambrel/page/CMakeLists.txt': """
add_library(ambrel_page STATIC Page.h)
target_link_libraries(ambrel_page PUBLIC ambrel_link)
""",
    'Ambrel/browser/CMakeLists.txt': """
add_library(ambrel_browser_routing STATIC Routing.h)
target_link_libraries(ambrel_browser_routing PUBLIC ambrel_page)
""",
    'Ambrel/frame/CMakeLists.txt': """
add_library(ambrel_routing STATIC FrameRouting.h)
target_link_libraries(ambrel_routing PUBLIC ambrel_browser_routing)
add_library(ambrel_clip STATIC Clip.h)
target_link_libraries(ambrel_clip PUBLIC ambrel_browser_routing)
""",
    'Ambrel/app/CMakeLists.txt': """
add_library(ambrel_app STATIC AmbrelApp.h)
target_link_libraries(ambrel_app PUBLIC ambrel_routing ambrel_clip)
""",
    'tests/CMakeLists.txt':
        'brackwen_add_subdirectories(support platform Comweave common TSControls Dravex Ambrel loggersim bootsim '
        'metersim fuzz)',
    'tests/support/CMakeLists.txt': """
add_library(brackwen_test_support INTERFACE)
target_include_directories(brackwen_test_support INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
""",
    'tests/platform/CMakeLists.txt': 'brackwen_add_subdirectories(core serial)',
    'tests/platform/core/CMakeLists.txt':
        'brackwen_add_test(NAME plat_core_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Clock_test.h LIBS plat_core)',
    'tests/platform/serial/CMakeLists.txt': """
add_library(plat_serial_test_support INTERFACE)
target_include_directories(plat_serial_test_support INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
""",
    'tests/Comweave/CMakeLists.txt': """
brackwen_add_test(NAME comweave_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Comweave_test.h
  LIBS comweave_dialogs plat_core loggersim)
brackwen_add_subdirectories(support)
""",
    'tests/Comweave/support/CMakeLists.txt': """
add_library(comweave_test_instance STATIC FreshComweave.cpp)
target_include_directories(comweave_test_instance PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(comweave_test_instance PRIVATE comweave_internals)
""",
    'tests/common/CMakeLists.txt': 'brackwen_add_subdirectories(xml pages)',
    'tests/common/pages/CMakeLists.txt':
        'brackwen_add_test(NAME common_pages_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PageFile_test.h LIBS common_pages)',
    'tests/common/xml/CMakeLists.txt':
        'brackwen_add_test(NAME common_xml_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/XmlParser_test.h LIBS common_xml)',
    'tests/TSControls/CMakeLists.txt': """
brackwen_add_test(NAME tscontrols_core_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core/ControlsApp_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/instruments/Instrument_test.h ${CMAKE_CURRENT_SOURCE_DIR}/controls/Gauges_test.h
  LIBS tscontrols_core)
brackwen_add_fuzzer(NAME control_settings_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/control_settings_fuzz.h
  LIBS tscontrols_core)
brackwen_add_subdirectories(dialogs)
""",
    'tests/TSControls/dialogs/CMakeLists.txt': """
brackwen_add_test(NAME tscontrols_dialog_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PropertyDialog_test.h
  LIBS tscontrols_qt)
""",
    'tests/Dravex/CMakeLists.txt': """
add_library(dravex_test_support INTERFACE)
target_include_directories(dravex_test_support INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(dravex_test_support INTERFACE brackwen_test_support plat_serial_test_support
                      comweave_test_instance)
brackwen_add_subdirectories(base expression model shell pages icons grid logger net app)
""",
    'tests/Dravex/base/CMakeLists.txt':
        'brackwen_add_test(NAME dravex_base_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Base_test.h LIBS dravex_base)',
    'tests/Dravex/expression/CMakeLists.txt': """
brackwen_add_test(NAME dravex_expression_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Expression_test.h
  LIBS dravex_expression)
""",
    'tests/Dravex/shell/CMakeLists.txt': """
brackwen_add_test(NAME dravex_logger_session_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/session/CommsDialog_test.h
  LIBS dravex_logger_session)
""",
    'tests/Dravex/pages/CMakeLists.txt':
        'brackwen_add_test(NAME dravex_pages_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/WebDoc_test.h LIBS dravex_pages)',
    'tests/Dravex/icons/CMakeLists.txt': """
brackwen_add_test(NAME dravex_icon_kinds_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/kinds/WebIcon_test.h
  LIBS dravex_icon_kinds)
brackwen_add_test(NAME dravex_icon_dialogs_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/WebIconDialog_test.h
  LIBS dravex_icon_dialogs)
""",
    'tests/Dravex/model/CMakeLists.txt': """
brackwen_add_test(NAME dravex_model_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/session/LoggerSession_test.h
  LIBS dravex_model dravex_test_support loggersim)
""",
    'tests/Dravex/grid/CMakeLists.txt': """
brackwen_add_test(NAME dravex_grid_model_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/model/TableCell_test.h
  LIBS dravex_grid_model Qt6::Core)
""",
    'tests/Dravex/logger/CMakeLists.txt': """
file(GLOB_RECURSE dravex_logger_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.h)
brackwen_add_test(NAME dravex_logger_tests SOURCES ${dravex_logger_tests}
  LIBS dravex_logger dravex_test_support loggersim)
""",
    'tests/Dravex/net/CMakeLists.txt': """
brackwen_add_test(NAME dravex_net_model_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/model/NetDoc_test.h
  LIBS dravex_net_model)
""",
    'tests/Dravex/app/CMakeLists.txt': """
brackwen_add_test(NAME dravex_app_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DravexApp_test.cpp
  LIBS dravex_app dravex_test_support)
""",
    'tests/Ambrel/CMakeLists.txt': """
add_library(ambrel_test_support INTERFACE)
target_include_directories(ambrel_test_support INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(ambrel_test_support INTERFACE brackwen_test_support)
brackwen_add_subdirectories(link page frame)
""",
    'tests/Ambrel/link/CMakeLists.txt': """
brackwen_add_test(NAME ambrel_link_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CommsWindow_test.cpp
  LIBS ambrel_link ambrel_test_support)
""",
    'tests/Ambrel/page/CMakeLists.txt':
        'brackwen_add_test(NAME ambrel_page_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Page_test.h LIBS ambrel_page)',
    'tests/Ambrel/frame/CMakeLists.txt':
        'brackwen_add_test(NAME ambrel_frame_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Frame_test.h LIBS ambrel_app)',
    'tests/loggersim/CMakeLists.txt': """
add_library(loggersim STATIC include/loggersim/LoggerPeer.h)
target_include_directories(loggersim PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
add_executable(loggersim_program src/main.cpp)
target_link_libraries(loggersim_program PRIVATE loggersim)
""",
    'tests/bootsim/CMakeLists.txt': 'add_library(bootsim STATIC BootPeer.h)',
    'tests/metersim/CMakeLists.txt': 'add_library(metersim STATIC MeterPeer.h)',
    'tests/fuzz/CMakeLists.txt': """
file(GLOB fuzz_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
foreach(f IN LISTS fuzz_lists)
  include(${f})
endforeach()
""",
    'tests/fuzz/ambrel_page.cmake':
        'brackwen_add_fuzzer(NAME ambrel_page_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/ambrel_page_fuzz.h LIBS ambrel_page)',
    'tests/fuzz/nt2.cmake': """
brackwen_add_fuzzer(NAME nt2_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/nt2_fuzz.h
  LIBS dravex_shell dravex_net loggersim)
""",
    'tests/fuzz/mbi.cmake':
        'brackwen_add_fuzzer(NAME mbi_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/mbi_fuzz.h LIBS dravex_shell loggersim)',
    'tests/fuzz/settings_port.cmake': """
brackwen_add_fuzzer(NAME settings_port_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_port_fuzz.h ${PROJECT_SOURCE_DIR}/Ambrel/link/SettingsPort.cpp)
""",
    'bench/CMakeLists.txt': """
add_executable(packet_bench packet_bench.cpp)
target_link_libraries(packet_bench PRIVATE loggersim dravex_model Qt6::Widgets)
brackwen_add_subdirectories(Comweave TSControls)
""",
    'bench/Comweave/CMakeLists.txt': """
add_executable(comweave_bench ComweaveBench.cpp)
target_link_libraries(comweave_bench PRIVATE comweave_internals Qt6::Widgets)
""",
    'bench/TSControls/CMakeLists.txt': """
add_executable(tscontrols_bench TSControlsBench.cpp)
target_link_libraries(tscontrols_bench PRIVATE tscontrols_qt)
""",
}
# The headers of the project besides those its CMake files name, and the
# folders of the table that hold nothing else.
HEADERS = [
    'platform/core/include/plat/Clock.h', 'platform/core/include/plat/Window.h',
    'platform/serial/include/plat/Serial.h', 'platform/ui/include/plat/ui/Dialogs.h', 'platform/profile/Profile.h',
    'platform/card/Card.h', 'platform/ascii/AsciiCase.h', 'platform/errortext/include/plat/ErrorText.h',
    'Comweave/include/Comweave.h',
    'Comweave/src/protocol/Protocol.h',
    'Comweave/src/log/Log.h', 'Comweave/src/messages/Messages.h', 'Comweave/src/link/LinkManager.h',
    'Comweave/src/link/Link.h', 'Comweave/src/app/ComweaveApp.h', 'common/base/Base64.h', 'common/numbers/Numbers.h',
    'common/xml/XmlParser.h', 'common/text/LoggerString.h',
    'common/pages/PageFile.h', 'common/registry/Registry.h', 'common/version/Version.h',
    'common/picture/AnimatedPicture.h', 'common/pageview/PageView.h', 'common/edits/EditGuard.h', 'common/about/About.h',
    'common/appicon/AppIcon.h', 'TSControls/core/ControlsApp.h', 'TSControls/core/include/TSControls.h',
    'TSControls/LibraryMain.cpp', 'TSControls/controls/Gauges.h', 'TSControls/windows/InstrumentWidget.h',
    'Dravex/base/ByteOrder.h', 'Dravex/base/FileFunctions.h', 'Dravex/expression/Expression.h',
    'Dravex/pictures/PictureBitmaps.h', 'Dravex/logger/online/RemoteControlDialog.h', 'Dravex/pages/WebDoc.h',
    'Dravex/model/session/LoggerSession.h', 'Dravex/model/session/CommsThread.h', 'Dravex/model/users/UserRights.h',
    'Dravex/draw/objects/DravexCtrl.h', 'Dravex/shell/StatusBar.h', 'Dravex/logger/comms/LaunchView.h',
    'Dravex/logger/diagnostics/DiagnosticLogViewer.h', 'Dravex/shell/session/CommsDialog.h',
    'Dravex/net/model/NetDoc.h', 'Dravex/net/model/NetRecord.h', 'Dravex/net/editor/NetView.h',
    'Dravex/app/DravexApp.h', 'Ambrel/link/CommsThread.h', 'tests/main/TestMain.h', 'tests/support/Screenshot.h',
    'tests/platform/serial/PtyPair.h', 'tests/Dravex/support/ConnectedApp.h', 'tests/Dravex/app/ConnectedAppTest.h',
    'tests/Ambrel/support/AmbrelTest.h', 'tests/Comweave/support/FreshComweave.h', 'tests/bootsim/BootPeer.h',
    'tests/metersim/MeterPeer.h',
    'tests/loggersim/include/loggersim/LoggerPeer.h', 'tests/TSControls/instruments/render/Render_test.h',
] + [f'tests/Dravex/logger/{feature}/{feature}_test.h'
     for feature in ('connection', 'comms', 'modulebus', 'config', 'users', 'diagnostics', 'online', 'firmware')]
# The sources whose own lines the cases plant in, compiled in three objects:
# the benchmarks', which may reach every unit of the product and the peer but
# the libraries' insides, and those of the benchmarks of each library's
# inside.
PLANTED_IN = [
    'platform/core/src/Clock.cpp', 'platform/serial/src/SerialPort.cpp', 'Comweave/src/link/LinkManager.cpp',
    'Comweave/src/transport/tcp/TalkerThread.cpp', 'Comweave/src/app/ComweaveApp.cpp', 'common/xml/XmlParser.cpp',
    'common/pages/PageFile.cpp', 'TSControls/core/ControlsApp.cpp', 'TSControls/instruments/Instrument.cpp',
    'TSControls/controls/Gauges.cpp', 'TSControls/instruments/render/GaugePainting.cpp',
    'TSControls/windows/InstrumentWidget.cpp', 'Dravex/pictures/PictureBitmaps.cpp',
    'Dravex/model/session/LoggerSession.cpp', 'Dravex/draw/objects/DravexDoc.cpp', 'Dravex/draw/objects/DravexObj.cpp',
    'Dravex/shell/StatusBar.cpp', 'Dravex/logger/comms/LaunchView.cpp',
    'Dravex/logger/diagnostics/DiagnosticLogViewer.cpp', 'Dravex/logger/online/RemoteControlDialog.cpp',
    'Dravex/net/model/NetDoc.cpp', 'Dravex/icons/kinds/settings/WebIcon.cpp', 'Dravex/pages/WebDoc.cpp',
    'Dravex/grid/model/TableCell.cpp', 'Ambrel/link/CommsWindow.cpp',
    'tests/loggersim/src/PeerLink.cpp',
]
# What sources include of their own unit, or below it.
INCLUDING = {
    'bench/packet_bench.cpp': [os.path.relpath(path, 'bench') for path in PLANTED_IN
                               if not path.startswith(('Comweave/src/', 'TSControls/'))],
    'bench/Comweave/ComweaveBench.cpp': [os.path.relpath(path, 'bench/Comweave') for path in PLANTED_IN
                                         if path.startswith('Comweave/src/')] + ['../../Comweave/src/link/LinkManager.h'],
    'bench/TSControls/TSControlsBench.cpp': [os.path.relpath(path, 'bench/TSControls') for path in PLANTED_IN
                                             if path.startswith('TSControls/')],
    'Dravex/base/Base.cpp': ['ByteOrder.h'],
    'Dravex/model/users/UserRights.cpp': ['UserRights.h'],
    'Dravex/net/editor/NetView.cpp': ['NetView.h', 'NetDoc.h'],
    'Dravex/logger/users/UsersDialog.cpp': ['../../model/session/LoggerSession.h',
                                            '../../icons/kinds/board/EngInputsIcon.h',
                                            '../../base/FileFunctions.h', '../../../Comweave/include/Comweave.h',
                                            '../../../common/xml/XmlParser.h',
                                            '../../../common/text/LoggerString.h'],
    'Dravex/logger/diagnostics/DiagnosticLogViewer.cpp': ['DiagnosticLogViewer.h'],
    'tests/Comweave/support/FreshComweave.cpp': ['FreshComweave.h'],
}


# The compiler launcher of the project: the compile command run as -E, its
# dependency record written as the compile would, the object left empty (a
# precompiled header is not made, so that the header itself is read).
PREPROCESS_ONLY = """#!/bin/sh
out=
next=
for word do
  shift
  given=$word
  if [ "$next" = -o ]; then out=$word; word=/dev/null; fi
  if [ "$word" = -c ]; then word=-E; fi
  set -- "$@" "$word"
  next=$given
done
"$@" || exit
case $out in *.gch|*.pch) ;; *) : > "$out" ;; esac
"""


def line_count(text):
    return text.count('\n') + 1


def relative(path, includer):
    return os.path.relpath(path, os.path.dirname(includer))


class Planted:
    """The project, its build folder, and what a round planted in it."""

    def __init__(self, scratch):
        self.root = os.path.join(scratch, 'tree')
        self.build = os.path.join(scratch, 'build')
        self.saved = {}
        self.compiled = set()
        self.model_changed = False
        for path, text in CMAKE.items():
            self.write(path, text.lstrip('\n'))
        sources = set(INCLUDING) | set(PLANTED_IN)
        for folder, text in CMAKE.items():
            for word in text.split():
                word = word.replace('${CMAKE_CURRENT_SOURCE_DIR}/', '').replace('${CMAKE_CURRENT_LIST_DIR}/', '')
                word = word.replace('${PROJECT_SOURCE_DIR}/', '/').rstrip(')')
                if word.endswith(('.cpp', '.h')):
                    base = '' if word.startswith('/') else os.path.dirname(folder)
                    sources.add(os.path.normpath(os.path.join(base, word.lstrip('/'))))
        # Every file says where it is, so that no two are alike (GCC takes
        # two files of one text under #pragma once for one).
        for number, path in enumerate(sorted(sources | set(HEADERS))):
            lines = ['#pragma once'] if path.endswith('.h') else []
            lines += [f'#include "{header}"' for header in INCLUDING.get(path, [])]
            lines.append(f'// {path}' if path.endswith('.h') else f'int Planted{number}() {{ return {number}; }}')
            self.write(path, '\n'.join(lines) + '\n')
        self.configure_first()
        self.compile()
        # Configured and built as CMake users do, with no query for CMake's
        # code model before the first configure: the check, run as a
        # maintainer runs it, from the scripts/ folder beside the build folder
        # and without naming it, has CMake write the model.
        self.reply = os.path.join(self.build, '.cmake', 'api', 'v1', 'reply')
        self.model_before = os.path.exists(self.reply)
        scripts = os.path.join(scratch, 'scripts')
        os.makedirs(scripts)
        shutil.copy(CHECK, scripts)
        self.first = self.run_check(os.path.join(scripts, 'check-layers'), '--table', TABLE)

    def configure_first(self):
        """Configures the project with the compiler of the build this test
        runs in, taking what CMake found out about it there."""
        with open(os.path.join(BUILD, 'CMakeCache.txt')) as f:
            cache = dict(line.rstrip('\n').split('=', 1) for line in f
                         if '=' in line and not line.startswith(('#', '//')))
        settings = {key.split(':')[0]: value for key, value in cache.items()
                    if key.split(':')[0] in ('CMAKE_CXX_COMPILER', 'CMAKE_MAKE_PROGRAM', 'CMAKE_HAVE_LIBC_PTHREAD',
                                             'HAVE_STDATOMIC', 'Qt6_DIR')}
        for found in glob.glob(os.path.join(BUILD, 'CMakeFiles', '3.*')):
            shutil.copytree(found, os.path.join(self.build, 'CMakeFiles', os.path.basename(found)))
            settings['CMAKE_PLATFORM_INFO_INITIALIZED'] = '1'
        # The check reads of the objects only what the compiler records they
        # include: each is preprocessed, not compiled, and stands empty.
        launcher = os.path.join(os.path.dirname(self.build), 'preprocess-only')
        with open(launcher, 'w') as f:
            f.write(PREPROCESS_ONLY)
        os.chmod(launcher, 0o755)
        settings['CMAKE_CXX_COMPILER_LAUNCHER'] = launcher
        self.ninja = settings.get('CMAKE_MAKE_PROGRAM', 'ninja')
        self.run(['cmake', '-S', self.root, '-B', self.build, '-G', 'Ninja']
                 + [f'-D{key}={value}' for key, value in sorted(settings.items())])

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w') as f:
            f.write(text)

    def read(self, path):
        with open(os.path.join(self.root, path)) as f:
            return f.read()

    @staticmethod
    def run(command):
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError(f'{" ".join(command)} failed:\n{result.stdout}{result.stderr}')

    def compile(self, *targets):
        """Has the build record what the objects include (of the targets
        named, else of all); the objects compiled for a round are made again
        when it is put back."""
        with open(os.path.join(self.build, 'compile_commands.json')) as f:
            objects = [entry['command'].split(' -o ')[1].split()[0] for entry in json.load(f)]
        if targets:
            objects = [o for o in objects if any(f'/{target}.dir/' in o for target in targets)]
            self.compiled.update(objects)
        self.run([self.ninja, '-C', self.build, '-j', '2'] + objects)

    def plant(self, path, text):
        """Writes a file of the round, its first state and time kept."""
        full = os.path.join(self.root, path)
        if path not in self.saved:
            if os.path.exists(full):
                stat = os.stat(full)
                self.saved[path] = (self.read(path), (stat.st_atime_ns, stat.st_mtime_ns))
            else:
                self.saved[path] = None
        if path.endswith(('.txt', '.cmake')):
            self.model_changed = True
        self.write(path, text)

    def link(self, path, to):
        """Plants a symbolic link to a file or folder (relative to the
        link's own folder); the round takes it away."""
        full = os.path.join(self.root, path)
        assert not os.path.lexists(full), path
        self.saved.setdefault(path, None)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        os.symlink(to, full)

    def append(self, path, text):
        """Adds lines to the end of a file; the line they start on."""
        old = self.read(path) if os.path.exists(os.path.join(self.root, path)) else ''
        old = old if not old or old.endswith('\n') else old + '\n'
        self.plant(path, old + text + '\n')
        return line_count(old) if old else 1

    def insert(self, path, text):
        """Adds lines to the start of a file."""
        self.plant(path, text + '\n' + self.read(path))

    def replace(self, path, old, new):
        """Replaces text of a file; the line the new text starts on."""
        text = self.read(path)
        assert old in text, (path, old)
        self.plant(path, text.replace(old, new, 1))
        return text[:text.index(old)].count('\n') + 1

    def configure(self):
        if self.model_changed:
            self.run(['cmake', self.build])
            self.model_changed = False

    def check(self, table=TABLE):
        self.configure()
        return self.run_check(CHECK, '--build', self.build, '--table', table)

    @staticmethod
    def run_check(check, *args):
        result = subprocess.run([sys.executable, check, *args, '--jobs', '2'], capture_output=True, text=True)
        return result.returncode, result.stdout, result.stderr

    def restore(self):
        """Puts back what the round planted, each file with its time, so that
        the build's records of it hold again; what the round compiled is
        compiled again."""
        for path, saved in self.saved.items():
            full = os.path.join(self.root, path)
            if path.endswith(('.txt', '.cmake')):
                self.model_changed = True
            if saved is None:
                os.unlink(full)
                continue
            self.write(path, saved[0])
            os.utime(full, ns=saved[1])
        self.saved = {}
        if self.compiled:
            self.configure()
            for output in self.compiled:
                os.unlink(os.path.join(self.build, output))
            self.run([self.ninja, '-C', self.build, '-j', '2'] + sorted(self.compiled))
            self.compiled = set()


class CheckLayersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix='planted layers-')
        cls.tree = Planted(cls.scratch)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def tearDown(self):
        self.tree.restore()

    def table_with(self, *lines):
        table = os.path.join(tempfile.mkdtemp(dir=self.scratch), 'layers.table')
        with open(TABLE) as f, open(table, 'w') as out:
            out.write(f.read() + ''.join(line + '\n' for line in lines))
        return table

    def assertReports(self, result, expected, exactly=True):
        """The check failed with these lines (and, exactly, no others)."""
        code, out, err = result
        lines = out.splitlines()
        missing = [line for line in expected if line not in lines]
        extra = [line for line in lines if line not in expected] if exactly else []
        self.assertEqual((missing, extra), ([], []), f'\nmissing: {missing}\nextra: {extra}\n{err}')
        self.assertEqual(code, 1 if expected else 0, err)

    # -- the planted project --

    def test_a_project_laid_out_as_the_tree_passes(self):
        self.assertEqual(self.tree.check()[:2], (0, ''))

    def test_a_build_folder_configured_without_the_scripts_is_judged_the_same(self):
        tree = self.tree
        self.assertFalse(tree.model_before, 'a plain configure wrote the code model')
        self.assertEqual(tree.first[:2], (0, ''), tree.first[2])
        self.assertTrue(glob.glob(os.path.join(tree.reply, 'codemodel-v2-*.json')))

    def test_without_a_build_folder_the_check_says_how_to_name_one(self):
        scripts = os.path.join(tempfile.mkdtemp(dir=self.scratch), 'scripts')
        os.makedirs(scripts)
        shutil.copy(CHECK, scripts)
        code, out, err = Planted.run_check(os.path.join(scripts, 'check-layers'))
        self.assertEqual((code, out), (2, ''))
        self.assertIn('is no CMake build folder', err)
        self.assertIn('--build DIR', err)

    def test_a_build_folder_not_yet_built_is_told_so_and_not_judged(self):
        # A file the build makes for a target to compile (as moc's and rcc's
        # sources are), configured and never made.
        tree = self.tree
        tree.append('Dravex/base/CMakeLists.txt',
                    'add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/BaseMade.cpp\n'
                    '                   COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/BaseMade.cpp)\n'
                    'target_sources(dravex_base PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/BaseMade.cpp)')
        code, out, err = tree.check()
        self.assertEqual((code, out), (2, ''), err)
        self.assertIn(f'{tree.build} is not built', err)
        self.assertIn('Dravex/base/BaseMade.cpp', err)
        self.assertIn(f'cmake --build {tree.build}', err)
        self.assertNotIn('against the layers', err)

    def test_includes_in_every_spelling_are_named_by_file_and_line(self):
        tree = self.tree
        expected = []

        def plant(path, text, reported):
            line = tree.append(path, text)
            if reported:
                expected.append(f'{path}:{line + reported[0]}: {reported[1]}')

        # Wrong arrows, each by the path from its includer.
        cases = [  # file, header, the arrow reported
            ('Dravex/base/ByteOrder.h', 'Dravex/app/DravexApp.h', 'base -> app'),
            ('Dravex/model/session/LoggerSession.cpp', 'Dravex/shell/StatusBar.h', 'model -> shell'),
            ('Dravex/shell/StatusBar.cpp', 'Dravex/logger/comms/LaunchView.h', 'shell -> comms'),
            ('Dravex/shell/StatusBar.cpp', 'Dravex/shell/session/CommsDialog.h', 'shell -> logger-session'),
            ('Dravex/logger/users/UsersDialog.cpp', 'Dravex/logger/comms/LaunchView.h', 'users -> comms'),
            ('Dravex/logger/diagnostics/DiagnosticLogViewer.h', 'Dravex/logger/config/ConfigSheet.h',
             'diagnostics -> config'),
            ('Dravex/logger/online/RemoteControlDialog.cpp', 'Dravex/logger/config/ConfigSheet.h', 'online -> config'),
            ('Dravex/data/dialogs/DataListingDialog.cpp', 'Dravex/logger/connection/ConnectionDialog.h',
             'data -> connection'),
            ('Dravex/draw/objects/DravexDoc.cpp', 'Dravex/net/model/NetRecord.h', 'draw-objects -> net-model'),
            ('Dravex/draw/objects/DravexObj.cpp', 'Dravex/draw/view/DravexView.h', 'draw-objects -> draw'),
            ('Dravex/net/model/NetDoc.cpp', 'Dravex/draw/view/DravexView.h', 'net-model -> draw'),
            ('Dravex/pictures/PictureBitmaps.cpp', 'Dravex/draw/objects/DravexCtrl.h', 'pictures -> draw-objects'),
            ('Dravex/net/model/NetDoc.cpp', 'Dravex/net/editor/NetView.h', 'net-model -> net-editor'),
            ('Dravex/pages/WebDoc.cpp', 'Dravex/icons/dialogs/WebIconDialog.h', 'pages -> icon-dialogs'),
            # The kinds are the net's model: no dialog, no editor.
            ('Dravex/icons/kinds/settings/WebIcon.cpp', 'Dravex/icons/dialogs/WebIconDialog.h',
             'icon-kinds -> icon-dialogs'),
            ('Dravex/icons/kinds/settings/WebIcon.cpp', 'Dravex/net/editor/NetView.h', 'icon-kinds -> net-editor'),
            # Nothing below Dravex includes it, nor one library the other.
            ('platform/core/src/Clock.cpp', 'Dravex/app/DravexApp.h', 'plat-core -> app'),
            ('platform/serial/src/SerialPort.cpp', 'platform/ui/include/plat/ui/MessageBox.h',
             'plat-serial -> plat-ui'),
            ('common/xml/XmlParser.cpp', 'Dravex/net/model/NetRecord.h', 'xml -> net-model'),
            ('common/pages/PageFile.cpp', 'common/picture/AnimatedPicture.h', 'pages-common -> picture'),
            ('Comweave/src/link/LinkManager.cpp', 'TSControls/core/ControlsApp.h', 'link -> tscontrols-core'),
            ('Comweave/src/transport/tcp/TalkerThread.cpp', 'Comweave/src/link/Link.h', 'transport -> link'),
            ('Comweave/src/app/ComweaveApp.cpp', 'Comweave/src/dialogs/CommDialogs.h',
             'comweave-app -> comweave-dialogs'),
            ('TSControls/instruments/render/GaugePainting.cpp', 'TSControls/dialogs/PropertyDialog.h',
             'render -> tscontrols-dialogs'),
            ('TSControls/controls/Gauges.cpp', 'TSControls/windows/InstrumentWidget.h', 'controls -> windows'),
            ('TSControls/instruments/Instrument.cpp', 'TSControls/controls/Gauges.h', 'instruments -> controls'),
            ('TSControls/core/ControlsApp.cpp', 'Comweave/src/link/Link.h', 'tscontrols-core -> link'),
            # The peer includes nothing of the tree.
            ('tests/loggersim/src/PeerLink.cpp', 'Comweave/include/Comweave.h', 'loggersim -> comweave-api'),
            ('tests/loggersim/src/PeerLink.cpp', 'platform/core/include/plat/Clock.h', 'loggersim -> plat-core'),
            # The page viewer and its tests reach nothing of Dravex.
            ('Ambrel/link/CommsWindow.cpp', 'Dravex/base/ByteOrder.h', 'ambrel-link -> base'),
            ('Ambrel/link/CommsWindow.cpp', 'Dravex/model/session/CommsThread.h', 'ambrel-link -> model'),
            ('tests/Ambrel/link/CommsWindow_test.cpp', 'tests/Dravex/app/ConnectedAppTest.h',
             'ambrel-tests -> dravex-tests'),
            ('tests/Ambrel/link/CommsWindow_test.cpp', 'Dravex/net/model/NetRecord.h', 'ambrel-tests -> net-model'),
            ('tests/Ambrel/link/CommsWindow_test.cpp', 'Dravex/app/DravexApp.h', 'ambrel-tests -> app'),
        ]
        for path, header, arrow in cases:
            include = f'"{relative(header, path)}"'
            plant(path, f'#include {include}', (0, f'includes {include} ({arrow})'))

        # The net's model with the net view, every way the compiler finds it:
        # a header of the model that only the editor's sources include.
        net_doc = 'Dravex/net/model/NetDoc.h'
        arrow = '(net-model -> net-editor)'
        for text in ['#include <NetView.h>', '#  include  <editor/NetView.h>', '#include "../editor/NetView.h"',
                     '#include "../../net/editor/NetView.h"', '%:include "NetView.h"', '%: include <NetView.h>']:
            shown = text.split('include', 1)[1].strip()
            plant(net_doc, text, (0, f'includes {shown} {arrow}'))
        plant(net_doc, '#define NET_VIEW_HEADER "NetView.h"\n#include NET_VIEW_HEADER',
              (1, f'includes NET_VIEW_HEADER {arrow}'))
        # One whose name a macro makes of its arguments, of a header the
        # object took already (the compiler's own account names no line).
        plant(net_doc, '#define NET_HEADER(name) <name.h>\n#include NET_HEADER(NetView)',
              (1, 'includes through a macro (NET_HEADER(NetView)), which the check cannot follow'))
        for ending, text in [('inl', '#include "NetView.h"'), ('ipp', '#include "NetView.h"'),
                             ('tpp', '#include <NetView.h>'), ('hh', '#include "NetView.h"')]:
            part = f'Dravex/net/model/NetDoc.{ending}'
            plant(part, text, (0, f'includes {text.split()[1]} {arrow}'))
            plant(net_doc, f'#include "NetDoc.{ending}"', None)
        # The directive counts wherever the preprocessor sees it, and is
        # reported on the line of its "#".
        for lines, at, shown in [
                (['/* x */ #include "NetView.h"'], 0, '"NetView.h"'),
                (['/**/#include <NetView.h>'], 0, '<NetView.h>'),
                (['#include /* x */ "NetView.h"'], 0, '"NetView.h"'),
                (['# /* x */ include "NetView.h"'], 0, '"NetView.h"'),
                (['/* one', '   two */ #include "NetView.h"'], 1, '"NetView.h"'),
                (['#include \\', '  "NetView.h"'], 0, '"NetView.h"'),
                (['/* a comment \\', 'joined */ #include "NetView.h"'], 1, '"NetView.h"'),
                # A comment marker inside a literal opens no comment.
                (['const char* kOpen = "/*";', '#include "NetView.h"', 'const char* kClose = "*/";'], 1,
                 '"NetView.h"'),
                (["const char kSlash = '/', kStar = '*';", '#include "NetView.h"'], 1, '"NetView.h"'),
                (['const char* kRaw = R"x(/* )x";', '#include "NetView.h"', '// */'], 1, '"NetView.h"')]:
            plant(net_doc, '\n'.join(lines), (at, f'includes {shown} {arrow}'))
        # Inside a comment or a literal, or left out by the preprocessor, an
        # include is none.
        for text in ['/* #include "NetView.h" */', '/* a comment\n#include "NetView.h"\n*/', '// #include "NetView.h"',
                     '// a comment \\\n#include "NetView.h"', 'const char* kText = "#include \\"NetView.h\\"";',
                     '#if 0\n#include "../app/DravexApp.h"\n#endif']:
            plant(net_doc, text, None)

        # No header of Qt Widgets in a widget-free unit, in any form: those
        # that name it through the include folders of Qt Widgets, in headers
        # that a screen's sources include; those by their module's folder in
        # the unit's own sources.
        for path, text, unit in [
                ('Dravex/model/session/LoggerSession.h', '#include <QWidget>', 'model'),
                ('Dravex/icons/kinds/board/EngInputsIcon.h', '#include "QDialog"', 'icon-kinds'),
                ('Dravex/base/FileFunctions.h', '#include <QPrintDialog>', 'base'),
                ('Comweave/src/link/LinkManager.h', '#include <QApplication>', 'link'),
                ('common/xml/XmlParser.h', '/* ui */ #include <QLabel>', 'xml'),
                ('common/text/LoggerString.h', '#include <QWidget>', 'text'),
                ('Dravex/model/session/LoggerSession.cpp', '#include <QtWidgets/QWidget>', 'model'),
                ('Dravex/model/session/LoggerSession.cpp', '#include <qt6/QtWidgets/QWidget>', 'model'),
                ('Dravex/model/session/LoggerSession.cpp', '#include <QtCore/../QtWidgets/QWidget>', 'model'),
                ('Dravex/model/session/LoggerSession.cpp', '%:include <QtWidgets/QPushButton>', 'model'),
                ('Dravex/net/model/NetDoc.cpp', '#include <QtWidgets/qwidget.h>', 'net-model'),
                ('Dravex/net/model/NetDoc.cpp', '#include <QtWidgets/QtWidgets>', 'net-model'),
                ('Dravex/grid/model/TableCell.cpp', '#include <QtPrintSupport/QPrinter>', 'grid-model'),
                ('platform/core/src/Clock.cpp', '#include <QtWidgets/QMessageBox>', 'plat-core')]:
            shown = text[text.index('include') + len('include'):].strip()
            plant(path, text, (0, f'includes {shown} ({unit} -> Qt Widgets)'))
        # A header of the unit's own that stands for Qt's, and takes the next
        # one of its name along the include folders.
        tree.plant('Dravex/model/session/QSplashScreen', '#include_next <QtWidgets/QSplashScreen>\n')
        expected.append('Dravex/model/session/QSplashScreen:1: includes <QtWidgets/QSplashScreen> '
                        '(model -> Qt Widgets)')
        plant('Dravex/model/session/LoggerSession.cpp', '#include <QSplashScreen>', None)
        # A header of the tree that brings Qt Widgets in: one of a unit that
        # uses it, where the arrow itself may go.
        dialogs = 'platform/ui/include/plat/ui/Dialogs.h'
        plant(dialogs, '#include <QtWidgets/QMessageBox>', None)
        include = f'"{relative(dialogs, "Dravex/pictures/PictureBitmaps.cpp")}"'
        plant('Dravex/pictures/PictureBitmaps.cpp', f'#include {include}',
              (0, f'includes {include}, which brings in Qt Widgets (pictures -> Qt Widgets)'))

        # Arrows that may go.
        for path, text in [
                ('Dravex/logger/comms/LaunchView.cpp', '#include "../modulebus/ModuleDialogs.h"'),  # an allow arrow
                ('Dravex/logger/users/UsersDialog.cpp', '#include "LoggerSession.h"'),  # down to the model
                ('Dravex/logger/users/UsersDialog.cpp', '#include <QDialog>'),          # outside the tree
                ('Dravex/logger/users/UsersDialog.cpp', '#include <vector>'),
                ('Dravex/model/users/UserRights.h', '#include <plat/Window.h>'),        # down to the platform
                ('Dravex/model/users/UserRights.h', '#include <Comweave.h>'),           # a library's face
                ('common/pages/PageFile.cpp', '#include "../../TSControls/core/include/TSControls.h"'),
                ('TSControls/windows/InstrumentWidget.cpp', '#include "../controls/Gauges.h"'),
                ('bench/packet_bench.cpp', '#include <loggersim/LoggerPeer.h>'),  # benchmarks use the peer
                ('Dravex/app/DravexApp.cpp', '#include "CommsThread.h"'),         # Dravex's, not Ambrel's
                ('Dravex/model/session/LoggerSession.cpp', '#include <QImage>'),
                ('Dravex/model/session/LoggerSession.cpp', '#include <QAction>'),  # Qt Gui's in Qt 6
                ('Dravex/net/model/NetDoc.cpp', '#include <QtGui/QPainter>'),
                ('Dravex/logger/users/UsersDialog.cpp', '#include <QtWidgets/QWidget>')]:  # not marked
            plant(path, text, None)

        # The build's records of the objects that take the headers whose
        # spellings the check resolves as the compiler does; the compiler's
        # own account of the others (and of the include through a macro).
        tree.compile('dravex_net_editor', 'packet_bench', 'comweave_bench', 'dravex_users')
        self.assertReports(tree.check(), expected)

    # -- tables --

    def test_an_exception_nothing_needs_is_noted_without_failing(self):
        code, out, err = self.tree.check(self.table_with('except shell -> comms'))
        self.assertEqual((code, out), (0, ''))
        self.assertIn('nothing needs the exception shell -> comms', err)

    def test_allow_arrows_in_a_circle_fail(self):
        cases = [  # the lines added, the circle reported
            (['allow connection -> comms'], 'comms -> connection -> comms'),
            (['allow users -> comms'], 'comms -> connection -> users -> comms'),
            (['except modulebus -> comms'], 'comms -> modulebus -> comms'),
        ]
        for lines, circle in cases:
            with self.subTest(lines=lines):
                table = self.table_with(*lines)
                self.assertReports(self.tree.check(table), [f'{table}: the allowed arrows go round in a circle: {circle}'])

    def test_a_table_that_names_what_is_not_there_fails(self):
        with open(TABLE) as f:
            length = len(f.read().splitlines())
        cases = [
            ('unit reports in feature Dravex/reports',
             'the layer table gives unit reports the folder Dravex/reports, which does not exist'),
            ('tests tests/Dravex/reports app',
             'the layer table names the test folder tests/Dravex/reports, which does not exist'),
            ('targets net-model dravex_net_gone',
             'the layer table names the target dravex_net_gone, which no CMake file of the tree makes'),
        ]
        for line, reported in cases:
            with self.subTest(line=line):
                self.assertReports(self.tree.check(self.table_with(line)), [reported])
        for line, reported in [
                ('widgetfree model viewer', 'unknown unit viewer'),
                ('open model bench', 'model is not the layer of a library'),
                ('open comweave-library viewer', 'unknown unit viewer'),
                ('library model feature', 'the library model holds the layer feature, which it does not stand on'),
                ('library ambrel-app comweave-link', 'the layer comweave-link is in a library already')]:
            with self.subTest(line=line):
                table = self.table_with(line)
                self.assertReports(self.tree.check(table), [f'{table}:{length + 1}: {reported}'])

    def test_a_librarys_inside_is_reached_by_the_library_and_its_own_tests_alone(self):
        tree = self.tree
        expected = []

        def plant(path, text, *reported):
            line = tree.append(path, text)
            expected.extend(f'{path}:{line}: {what}' for what in reported)

        # Above a library, only its face and its shared library: no header,
        # target or include folder of its inside, from the product, its
        # tests or the benchmarks.
        for path, text, reported in [
                ('Dravex/model/session/LoggerSession.cpp', '#include "../../../Comweave/src/messages/Messages.h"',
                 'includes "../../../Comweave/src/messages/Messages.h" (model -> messages)'),
                ('Dravex/logger/users/UsersDialog.cpp', '#include "../../../Comweave/src/link/LinkManager.h"',
                 'includes "../../../Comweave/src/link/LinkManager.h" (users -> link)'),
                ('Ambrel/link/CommsWindow.cpp', '#include "../../TSControls/core/ControlsApp.h"',
                 'includes "../../TSControls/core/ControlsApp.h" (ambrel-link -> tscontrols-core)'),
                ('Ambrel/link/CommsWindow.cpp', '#include "../../Comweave/src/log/Log.h"',
                 'includes "../../Comweave/src/log/Log.h" (ambrel-link -> comms-log)'),
                ('tests/Ambrel/link/CommsWindow_test.cpp', '#include "../../../TSControls/controls/Gauges.h"',
                 'includes "../../../TSControls/controls/Gauges.h" (ambrel-tests -> controls)'),
                ('bench/packet_bench.cpp', '#include "../Comweave/src/protocol/Protocol.h"',
                 'includes "../Comweave/src/protocol/Protocol.h" (bench -> protocol)'),
                ('Dravex/base/CMakeLists.txt', 'target_link_libraries(dravex_base PUBLIC comweave_core)',
                 'dravex_base links comweave_core (base -> exports)'),
                ('Ambrel/link/CMakeLists.txt', 'target_link_libraries(ambrel_link PUBLIC tscontrols_qt)',
                 'ambrel_link links tscontrols_qt (ambrel-link -> tscontrols-dialogs)'),
                ('Dravex/logger/CMakeLists.txt', 'target_link_libraries(dravex_users PUBLIC comweave_internals)',
                 'dravex_users links comweave_internals (users -> exports)'),
                ('tests/Dravex/app/CMakeLists.txt',
                 'target_include_directories(dravex_app_tests PRIVATE ${PROJECT_SOURCE_DIR}/Comweave/src)',
                 'dravex_app_tests takes the include folder Comweave/src (app -> comms-log, comweave-app, '
                 'comweave-dialogs, exports, link, messages, protocol, transport)'),
                ('tests/Ambrel/link/CMakeLists.txt',
                 'target_include_directories(ambrel_link_tests PRIVATE ${PROJECT_SOURCE_DIR}/TSControls/core)',
                 'ambrel_link_tests takes the include folder TSControls/core (ambrel-link -> tscontrols-core)'),
                ('tests/Ambrel/link/CMakeLists.txt', 'target_link_libraries(ambrel_link_tests PRIVATE comweave_core)',
                 'ambrel_link_tests links comweave_core (ambrel-link -> exports)')]:
            plant(path, text, reported)
        # Nor through a header beside the library's shared library: the
        # programs built beside it (the host that loads it by name, the link
        # engine's console walk) stand above it, out of Dravex's reach,
        # whatever their headers include.
        for header, inside, unit, arrow in [
                ('TSControls/host/HostControls.h', '../controls/Gauges.h', 'tsc-host', 'tsc-host -> controls'),
                ('Comweave/demo/LinkWalk.h', '../src/link/LinkManager.h', 'linkdemo', None)]:
            tree.plant(header, f'#pragma once\n#include "{inside}"\n')
            if arrow:
                expected.append(f'{header}:2: includes "{inside}" ({arrow})')
            include = f'"{relative(header, "Dravex/model/session/LoggerSession.cpp")}"'
            plant('Dravex/model/session/LoggerSession.cpp', f'#include {include}',
                  f'includes {include} (model -> {unit})')
        # Nor through the fixture that makes a fresh library for the
        # programs' tests: its source reaches the inside, its header does
        # not, and its target hands nothing of the inside on to what links
        # it (a link made PUBLIC would give every program that takes the
        # fixture the inside's folders and library).
        for old, new, shown in [('target_include_directories(comweave_test_instance PUBLIC',
                                 'target_link_libraries(comweave_test_instance INTERFACE comweave_core)\n'
                                 'target_include_directories(comweave_test_instance PUBLIC', 'comweave_core'),
                                ('PRIVATE comweave_internals', 'PUBLIC comweave_internals', 'comweave_internals')]:
            line = tree.replace('tests/Comweave/support/CMakeLists.txt', old, new)
            expected.append(f'tests/Comweave/support/CMakeLists.txt:{line}: comweave_test_instance hands {shown} on to '
                            'what links it (comweave-instance -> exports, inside comweave-library)')
        line = tree.append('tests/Comweave/support/CMakeLists.txt',
                           'target_include_directories(comweave_test_instance PUBLIC ${PROJECT_SOURCE_DIR}/Comweave/src)')
        expected.append(f'tests/Comweave/support/CMakeLists.txt:{line}: comweave_test_instance hands the include folder '
                        'Comweave/src on to what links it (comweave-instance -> comms-log, comweave-app, '
                        'comweave-dialogs, exports, link, messages, protocol, transport, inside comweave-library)')
        plant('tests/Comweave/support/FreshComweave.h', '#include "app/ComweaveApp.h"',
              'includes "app/ComweaveApp.h" (comweave-fixture -> comweave-app)')
        tree.append('tests/Dravex/app/DravexApp_test.cpp', '#include "FreshComweave.h"')
        # Nor through any file of a unit opened to the inside, which the
        # library's own units and those it opens include alone: the
        # fixture's source, a header of the library's own tests that the
        # benchmarks (which stand on those tests) would take.
        plant('tests/Dravex/app/DravexApp_test.cpp', '#include "FreshComweave.cpp"',
              'includes "FreshComweave.cpp" (dravex-tests -> comweave-instance, which comweave-library opens to its '
              'inside)')
        tree.plant('tests/TSControls/support/PaintedGauge.h',
                   '#pragma once\n#include "../../../TSControls/controls/Gauges.h"\n')
        plant('bench/packet_bench.cpp', '#include "../tests/TSControls/support/PaintedGauge.h"',
              'includes "../tests/TSControls/support/PaintedGauge.h" (bench -> tscontrols-tests, which '
              'tscontrols-library opens to its inside)')
        # What may go: the faces and the shared libraries from above; the
        # inside from the library's own tests, its fixture and its benchmarks.
        for path, text in [
                ('Ambrel/link/CommsWindow.cpp', '#include "../../TSControls/core/include/TSControls.h"'),
                ('Dravex/logger/diagnostics/DiagnosticLogViewer.cpp', '#include "../../../Comweave/include/Comweave.h"'),
                ('Dravex/shell/CMakeLists.txt', 'target_link_libraries(dravex_shell PUBLIC Comweave TSControls)'),
                ('tests/Comweave/CMakeLists.txt',
                 'target_link_libraries(comweave_tests PRIVATE comweave_internals comweave_core)'),
                # A part of the library's own tests hands the inside on to
                # those tests alone.
                ('tests/Comweave/CMakeLists.txt',
                 'add_library(comweave_test_parts INTERFACE)\n'
                 'target_link_libraries(comweave_test_parts INTERFACE comweave_internals)\n'
                 'target_link_libraries(comweave_tests PRIVATE comweave_test_parts)'),
                ('tests/TSControls/CMakeLists.txt',
                 'target_include_directories(tscontrols_core_tests PRIVATE ${PROJECT_SOURCE_DIR}/TSControls/core)'),
                ('bench/Comweave/ComweaveBench.cpp', '#include "../../Comweave/src/messages/Messages.h"'),
                ('bench/TSControls/CMakeLists.txt', 'target_link_libraries(tscontrols_bench PRIVATE tscontrols_core)'),
                ('bench/TSControls/TSControlsBench.cpp', '#include "../../tests/TSControls/support/PaintedGauge.h"'),
                ('tests/Comweave/support/FreshComweave.cpp', '#include "app/ComweaveApp.h"'),
                ('Comweave/CMakeLists.txt', 'target_include_directories(comweave-linkdemo PRIVATE src)')]:
            tree.append(path, text)
        self.assertReports(tree.check(), expected)

    def test_the_links_sources_include_folders_and_flags_of_the_product(self):
        tree = self.tree
        expected = []

        def plant(path, text, at, *reported):
            line = tree.append(path, text)
            expected.extend(f'{path}:{line + at}: {what}' for what in reported)

        # Link lines, as CMake reads them.
        for path, text, reported in [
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
                # What a target's users link, and another target's objects.
                ('Dravex/logger/CMakeLists.txt',
                 'target_link_libraries(dravex_firmware INTERFACE $<TARGET_OBJECTS:dravex_net_resources>)',
                 'dravex_firmware links dravex_net_resources (firmware -> net-transfer)'),
                ('Dravex/grid/CMakeLists.txt',
                 'target_link_libraries(dravex_grid_model PUBLIC $<TARGET_OBJECTS:dravex_data_ui>)',
                 'dravex_grid_model links dravex_data_ui (grid-model -> data)'),
                ('TSControls/CMakeLists.txt', 'target_link_libraries(tscontrols_core PUBLIC tscontrols_qt)',
                 'tscontrols_core links tscontrols_qt (controls -> tscontrols-dialogs)'),
                ('common/pages/CMakeLists.txt', 'target_link_libraries(common_pages PUBLIC comweave_link)',
                 'common_pages links comweave_link (pages-common -> comweave)'),
                ('tests/loggersim/CMakeLists.txt', 'target_link_libraries(loggersim PUBLIC plat_core)',
                 'loggersim links plat_core (loggersim -> plat-core)'),
                ('Ambrel/link/CMakeLists.txt', 'target_link_libraries(ambrel_link PUBLIC dravex_base)',
                 'ambrel_link links dravex_base (ambrel-link -> base)')]:
            plant(path, text, 0, reported)
        # A link command over several lines: told at the line that names it.
        plant('Dravex/pages/CMakeLists.txt', 'target_link_libraries(dravex_pages PUBLIC dravex_logger_session\n'
              '                      dravex_grid)', 1, 'dravex_pages links dravex_grid (pages -> grid)')
        # An alias of a higher library, made where that library is: the
        # communications window uses the users' dialogs, and they Qt Widgets.
        plant('Dravex/logger/CMakeLists.txt', 'add_library(model_comms ALIAS dravex_comms)\n'
              'target_link_libraries(dravex_model PUBLIC model_comms)', 1,
              'dravex_model links model_comms, an alias of dravex_comms (model -> comms)',
              'dravex_model links model_comms, an alias of dravex_comms, which links Qt Widgets (model -> Qt Widgets)')

        # Forms that reach every target of a folder made after them.
        expression = 'Dravex/expression/CMakeLists.txt'
        tree.insert(expression, 'link_libraries(dravex_config)\n'
                                'include_directories(${CMAKE_CURRENT_SOURCE_DIR}/../grid/window)')
        # CMake gives a target its folder's links where it makes the target.
        expected += [f'{expression}:3: dravex_expression links dravex_config, which its folder\'s link_libraries() '
                     'gives it (expression -> config)',
                     f'{expression}:2: dravex_expression takes the include folder Dravex/grid/window (expression -> grid)',
                     f'{expression}:2: dravex_expression_part takes the include folder Dravex/grid/window '
                     '(expression -> grid)']
        # Through variables, loops and functions.
        for lines, at, reported in [
                (['set(dravex_expression_extra dravex_factory)',
                  'target_link_libraries(dravex_expression PUBLIC ${dravex_expression_extra})'],
                 1, 'dravex_expression links dravex_factory (expression -> factory)'),
                (['foreach(extra IN ITEMS plat_core dravex_data_ui)', '  list(APPEND dravex_expression_more ${extra})',
                  'endforeach()', 'target_link_libraries(dravex_expression PUBLIC ${dravex_expression_more})'],
                 3, 'dravex_expression links dravex_data_ui (expression -> data)'),
                (['function(dravex_expression_links target)', '  target_link_libraries(${target} PUBLIC ${ARGN})',
                  'endfunction()', 'dravex_expression_links(dravex_expression dravex_firmware)'],
                 3, 'dravex_expression links dravex_firmware (expression -> firmware)'),
                (['function(dravex_expression_part)', '  cmake_parse_arguments(P "" "NAME" "LIBS" ${ARGN})',
                  '  add_library(${P_NAME} STATIC part.cpp)', '  target_link_libraries(${P_NAME} PUBLIC ${P_LIBS})',
                  'endfunction()', 'dravex_expression_part(NAME dravex_expression_part LIBS plat_core ambrel_link)'],
                 5, ('dravex_expression_part links ambrel_link (expression -> ambrel-link)',
                     'dravex_expression_part links dravex_config, which its folder\'s link_libraries() gives it '
                     '(expression -> config)')),
                (['set_property(TARGET dravex_expression APPEND PROPERTY INTERFACE_LINK_LIBRARIES dravex_online)'],
                 0, 'dravex_expression links dravex_online (expression -> online)'),
                # Include folders, from whatever sets them.
                (['target_include_directories(dravex_expression PRIVATE ${PROJECT_SOURCE_DIR}/Dravex/shell)'],
                 0, 'dravex_expression takes the include folder Dravex/shell (expression -> shell)'),
                (['target_include_directories(dravex_expression PRIVATE ../logger/comms)'],
                 0, 'dravex_expression takes the include folder Dravex/logger/comms (expression -> comms)'),
                (['get_filename_component(dravex_top ${CMAKE_CURRENT_SOURCE_DIR}/.. ABSOLUTE)',
                  'target_include_directories(dravex_expression PRIVATE "${dravex_top}/net/editor")'],
                 1, 'dravex_expression takes the include folder Dravex/net/editor (expression -> net-editor)'),
                (['target_include_directories(dravex_expression PRIVATE '
                  '$<TARGET_PROPERTY:loggersim,INTERFACE_INCLUDE_DIRECTORIES>)'],
                 0, 'dravex_expression takes the include folder tests/loggersim/include (expression -> loggersim)'),
                (['set_property(TARGET dravex_expression APPEND PROPERTY INCLUDE_DIRECTORIES '
                  '${CMAKE_CURRENT_SOURCE_DIR}/../factory)'],
                 0, 'dravex_expression takes the include folder Dravex/factory (expression -> factory)'),
                (['target_compile_options(dravex_expression PRIVATE -I${PROJECT_SOURCE_DIR}/Dravex/data/dialogs)'],
                 0, 'dravex_expression takes the include folder Dravex/data/dialogs (expression -> data)'),
                (['set_source_files_properties(Expression.cpp PROPERTIES INCLUDE_DIRECTORIES '
                  '${PROJECT_SOURCE_DIR}/Dravex/logger/users)'],
                 0, 'dravex_expression takes the include folder Dravex/logger/users (expression -> users)')]:
            line = tree.append(expression, '\n'.join(lines))
            for what in (reported if isinstance(reported, tuple) else [reported]):
                expected.append(f'{expression}:{line + at}: {what}')
            if 'dravex_expression_part(NAME' in lines[-1]:
                part = line + at
        tree.plant('Dravex/expression/part.cpp', 'int Part() { return 0; }\n')
        # A header from outside the tree that brings Qt Widgets in: the
        # compiler's own account names the line that takes it.
        elsewhere = os.path.join(os.path.dirname(tree.root), 'elsewhere')
        os.makedirs(elsewhere, exist_ok=True)
        with open(os.path.join(elsewhere, 'Fancy.h'), 'w') as f:
            f.write('#pragma once\n#include <QtWidgets/QWidget>\n')
        tree.append(expression, f'target_include_directories(dravex_expression SYSTEM PRIVATE "{elsewhere}")')
        line = tree.append('Dravex/expression/Expression.cpp', '#include <Fancy.h>')
        expected.append(f'Dravex/expression/Expression.cpp:{line}: includes <Fancy.h>, which brings in Qt Widgets '
                        '(expression -> Qt Widgets)')
        # The folder's compile flags reach its every target (its paths quoted,
        # as a TMPDIR with a blank needs).
        tree.append(expression, 'string(APPEND CMAKE_CXX_FLAGS " -I\\"${PROJECT_SOURCE_DIR}/Dravex/logger/online\\"'
                                ' -include \\"${PROJECT_SOURCE_DIR}/Dravex/shell/StatusBar.h\\"")')
        for target, line in [('dravex_expression', 3), ('dravex_expression_part', part)]:
            expected.append(f'{expression}:{line}: {target} takes, through the compile flags, the include folder '
                            'Dravex/logger/online (expression -> online)')
            expected.append(f'{expression}:{line}: {target} forces the include of Dravex/shell/StatusBar.h through '
                            'the compile flags (expression -> shell)')

        # Another unit's files compiled, forced in or precompiled.
        grid = 'Dravex/grid/CMakeLists.txt'
        for path, text, reported in [
                ('Dravex/model/CMakeLists.txt',
                 'target_sources(dravex_model PRIVATE ${PROJECT_SOURCE_DIR}/Dravex/logger/comms/LaunchView.cpp)',
                 'dravex_model compiles Dravex/logger/comms/LaunchView.cpp (model -> comms)'),
                (grid, 'target_sources(dravex_grid_model PRIVATE $<TARGET_OBJECTS:dravex_data_ui>)',
                 'dravex_grid_model takes the objects of dravex_data_ui (grid-model -> data)'),
                (grid, 'target_compile_options(dravex_grid_model PRIVATE '
                       '"SHELL:-include \\"${PROJECT_SOURCE_DIR}/Dravex/shell/StatusBar.h\\"")',
                 'dravex_grid_model forces the include of Dravex/shell/StatusBar.h (grid-model -> shell)'),
                ('Dravex/base/CMakeLists.txt',
                 'target_precompile_headers(dravex_base PRIVATE ${PROJECT_SOURCE_DIR}/Dravex/shell/StatusBar.h)',
                 'dravex_base precompiles Dravex/shell/StatusBar.h (base -> shell)')]:
            plant(path, text, 0, reported)

        # No Qt Widgets in a widget-free unit: linked, or brought by a library
        # of a unit that is not widget-free, or precompiled.
        for path, text, reported in [
                ('Dravex/model/CMakeLists.txt', 'target_link_libraries(dravex_model PUBLIC Qt6::Widgets)',
                 'dravex_model links Qt6::Widgets (model -> Qt Widgets)'),
                (grid, 'target_link_libraries(dravex_grid_model PUBLIC Qt::Widgets)',
                 'dravex_grid_model links Qt::Widgets (grid-model -> Qt Widgets)'),
                ('Dravex/model/CMakeLists.txt', 'target_link_libraries(dravex_model PUBLIC plat_ui)',
                 'dravex_model links plat_ui, which links Qt Widgets (model -> Qt Widgets)'),
                (grid, 'target_precompile_headers(dravex_grid_model PRIVATE <QtWidgets/QWidget>)',
                 'dravex_grid_model precompiles <QtWidgets/QWidget> (grid-model -> Qt Widgets)')]:
            plant(path, text, 0, reported)
        # A part of a library's inside that brings Qt Widgets: both told.
        plant(expression, 'target_link_libraries(dravex_expression PUBLIC comweave_dialogs)', 0,
              'dravex_expression links comweave_dialogs (expression -> comweave-dialogs)',
              'dravex_expression links comweave_dialogs, which links Qt Widgets (expression -> Qt Widgets)')

        self.assertReports(tree.check(), expected)
        # An exception lets its arrow pass.
        table = self.table_with('except pages -> icon-dialogs')
        excepted = [line for line in expected if not line.endswith('(pages -> icon-dialogs)')]
        self.assertEqual(len(excepted), len(expected) - 1)
        self.assertReports(tree.check(table), excepted)

    def test_test_programs_folders_and_targets(self):
        tree = self.tree
        expected = []

        def plant(path, text, at, *reported):
            line = tree.append(path, text)
            expected.extend(f'{path}:{line + at}: {what}' for what in reported)

        def edit(path, old, new, *reported):
            """Edits the call of the test or fuzz function that holds old; a
            link it adds is told at the line of the call that names it."""
            text = tree.read(path)
            call = text[:text.index(old)].rfind('brackwen_add_')
            line = tree.replace(path, old, new)
            expected.extend(f'{path}:{line}: {what}' for what in reported)
            return text[call:].split('NAME ')[1].split()[0]

        # Held to the units their sources mirror, whatever form their link
        # lines take, and to what their own folder may reach.
        logger = 'comms+config+connection+diagnostics+firmware+modulebus+online+users'
        comweave = ('comms-log+comweave-api+comweave-app+comweave-dialogs+exports+link+linkdemo+messages+protocol'
                    '+transport')
        edit('tests/Ambrel/link/CMakeLists.txt', 'LIBS ambrel_link ambrel_test_support',
             'LIBS ambrel_link dravex_app dravex_test_support ambrel_test_support',
             'ambrel_link_tests links dravex_app (ambrel-link -> app)',
             'ambrel_link_tests links dravex_test_support (ambrel-tests -> dravex-test-support)')
        edit('tests/Dravex/model/CMakeLists.txt', 'LIBS dravex_model ', 'LIBS dravex_model dravex_app ',
             'dravex_model_tests links dravex_app (model -> app)')
        edit('tests/Dravex/grid/CMakeLists.txt', 'LIBS dravex_grid_model ', 'LIBS dravex_grid_model dravex_grid ',
             'dravex_grid_model_tests links dravex_grid (grid-model -> grid)')
        edit('tests/Dravex/logger/CMakeLists.txt', 'LIBS dravex_logger ', 'LIBS dravex_logger dravex_app ',
             f'dravex_logger_tests links dravex_app ({logger} -> app)')
        edit('tests/platform/core/CMakeLists.txt', 'LIBS plat_core)', 'LIBS plat_core plat_ui loggersim)',
             'plat_core_tests links plat_ui (plat-core -> plat-ui)',
             'plat_core_tests links loggersim (platform-tests -> loggersim)')
        edit('tests/common/xml/CMakeLists.txt', 'LIBS common_xml)', 'LIBS common_xml comweave_core)',
             'common_xml_tests links comweave_core (xml -> exports)')
        edit('tests/Comweave/CMakeLists.txt', 'LIBS comweave_dialogs ', 'LIBS comweave_dialogs tscontrols_core '
             'ambrel_test_support ', f'comweave_tests links tscontrols_core ({comweave} -> controls)',
             'comweave_tests links ambrel_test_support (comweave-tests -> ambrel-tests)')
        # Through an interface library of the product.
        edit('tests/TSControls/dialogs/CMakeLists.txt', 'LIBS tscontrols_qt)', 'LIBS tscontrols_qt comweave_internals)',
             'tscontrols_dialog_tests links comweave_internals (tscontrols-dialogs -> exports)')
        # A source of the product compiled into the program counts for its
        # own unit.
        edit('tests/fuzz/settings_port.cmake', 'Ambrel/link/SettingsPort.cpp)',
             'Ambrel/link/SettingsPort.cpp LIBS dravex_base)',
             'settings_port_fuzz links dravex_base (ambrel-link -> base)')
        # Ambrel's tests compile and link nothing of Dravex, whatever their
        # sources.
        edit('tests/Ambrel/page/CMakeLists.txt', 'LIBS ambrel_page)', 'LIBS ambrel_page dravex_app)',
             'ambrel_page_tests links dravex_app (ambrel-tests -> app)')
        plant('tests/Ambrel/page/CMakeLists.txt',
              'target_sources(ambrel_page_tests PRIVATE ${PROJECT_SOURCE_DIR}/Dravex/app/DravexApp.cpp)', 0,
              'ambrel_page_tests compiles Dravex/app/DravexApp.cpp (ambrel-tests -> app)')
        for path, text, at, reported in [
                ('tests/Dravex/model/CMakeLists.txt', 'target_link_libraries(dravex_model_tests PRIVATE dravex_shell)', 0,
                 'dravex_model_tests links dravex_shell (model -> shell)'),
                ('tests/Ambrel/frame/CMakeLists.txt', 'target_link_libraries(ambrel_frame_tests PRIVATE dravex_base)', 0,
                 'ambrel_frame_tests links dravex_base (ambrel-app -> base)'),
                ('tests/loggersim/CMakeLists.txt',
                 'target_link_libraries(loggersim_program PRIVATE brackwen_test_support)', 0,
                 'loggersim_program links brackwen_test_support (loggersim -> test-support)'),
                # A program of its own, made by the test function or by hand.
                ('tests/Dravex/net/CMakeLists.txt',
                 'brackwen_add_test(NAME dravex_net_more_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/model/More_test.h '
                 'LIBS dravex_net_model dravex_net_editor)', 0,
                 'dravex_net_more_tests links dravex_net_editor (net-model -> net-editor)'),
                ('tests/Dravex/CMakeLists.txt', 'add_executable(dravex_base_tool ${CMAKE_CURRENT_SOURCE_DIR}/base/tool.h)\n'
                 'target_link_libraries(dravex_base_tool PRIVATE dravex_shell)', 1,
                 'dravex_base_tool links dravex_shell (base -> shell)'),
                # Include folders, held like the links.
                ('tests/Ambrel/link/CMakeLists.txt',
                 'target_include_directories(ambrel_link_tests PRIVATE ${PROJECT_SOURCE_DIR}/Dravex/base)', 0,
                 'ambrel_link_tests takes the include folder Dravex/base (ambrel-link -> base)'),
                ('tests/Ambrel/page/CMakeLists.txt',
                 'target_include_directories(ambrel_page_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/Dravex/support)', 0,
                 'ambrel_page_tests takes the include folder tests/Dravex/support (ambrel-tests -> dravex-test-support)'),
                # A folder above units fails when the program reaches none of them.
                ('tests/TSControls/CMakeLists.txt',
                 'target_include_directories(tscontrols_core_tests PRIVATE ${PROJECT_SOURCE_DIR}/Comweave/src)', 0,
                 'tscontrols_core_tests takes the include folder Comweave/src (controls+instruments+tscontrols-core -> '
                 'comms-log, comweave-app, comweave-dialogs, exports, link, messages, protocol, transport)')]:
            plant(path, text, at, reported)
        tree.plant('tests/Dravex/net/model/More_test.h', '#pragma once\n// More_test.h\n')
        tree.plant('tests/Dravex/base/tool.h', '#pragma once\n// tool.h\n')
        # What mirrors no product folder tests what it links: one unit of it
        # must reach the others or stand beside them.
        for path, old, new, units in [
                ('tests/fuzz/ambrel_page.cmake', 'LIBS ambrel_page)', 'LIBS ambrel_page dravex_model)', 'model, page'),
                ('tests/fuzz/nt2.cmake', 'LIBS dravex_shell ', 'LIBS ambrel_link dravex_shell ',
                 'ambrel-link, net-editor, net-model, net-transfer, shell'),
                ('tests/TSControls/CMakeLists.txt', 'control_settings_fuzz.h\n  LIBS tscontrols_core)',
                 'control_settings_fuzz.h\n  LIBS tscontrols_core comweave_core)', 'controls, exports')]:
            name = edit(path, old, new)
            text = tree.saved[path][0]
            line = text[:text[:text.index(old)].rfind('brackwen_add_fuzzer(')].count('\n') + 1
            expected.append(f'{path}:{line}: {name} links units that no one of them reaches: {units}')

        # Arrows that may go: a feature's test wires in its neighbours; the
        # peers and the fixtures of the program's folder; a folder above
        # units that the program reaches; a source of the product compiled
        # into a fuzz target stands for its unit; features side by side.
        for path, text in [
                ('tests/Dravex/logger/CMakeLists.txt',
                 'target_link_libraries(dravex_logger_tests PRIVATE dravex_pages dravex_factory)'),
                ('tests/Dravex/net/CMakeLists.txt',
                 'target_link_libraries(dravex_net_model_tests PRIVATE bootsim metersim)'),
                ('tests/Dravex/app/CMakeLists.txt',
                 'target_include_directories(dravex_app_tests PRIVATE ${PROJECT_SOURCE_DIR}/Dravex/base)'),
                ('tests/fuzz/settings_port.cmake', 'target_link_libraries(settings_port_fuzz PRIVATE plat_core)')]:
            tree.append(path, text)
        tree.replace('tests/fuzz/mbi.cmake', 'LIBS dravex_shell ', 'LIBS dravex_factory dravex_shell ')

        # The communications core: no dialog, no Qt Widgets, however
        # linked (here, where nothing else is planted on what links it).
        plant('Comweave/CMakeLists.txt', 'target_link_libraries(comweave_core PUBLIC comweave_dialogs)', 0,
              'comweave_core links comweave_dialogs (exports -> comweave-dialogs)',
              'comweave_core links comweave_dialogs, which links Qt Widgets (exports -> Qt Widgets)')
        plant('Comweave/CMakeLists.txt', 'target_link_libraries(comweave_core PRIVATE Qt6::PrintSupport)', 0,
              'comweave_core links Qt6::PrintSupport (exports -> Qt Widgets)')

        # Folders and targets the table does not name.
        for path in ['Dravex/newfeature/Thing.cpp', 'Comweave/src/newpart/Thing.cpp', 'TSControls/newpart/Thing.h',
                     'platform/newpart/src/Thing.cpp', 'common/newpart/Thing.cpp',
                     # Every folder of the tests is in the table too.
                     'tests/Viewer/Thing_test.cpp', 'tests/scripts/Thing.cpp']:
            tree.plant(path, 'int Thing();\n')
            expected.append(f'{path}: its folder is not in the layer table')
        # A folder the tree's function adds only when it is there.
        line = tree.replace('Dravex/CMakeLists.txt', ' app)', ' reports app)')
        expected.append(f'Dravex/CMakeLists.txt:{line}: names the folder reports, which has no CMakeLists.txt')
        # A target made in a folder of no unit.
        plant('Dravex/net/CMakeLists.txt', 'add_library(dravex_net_extra STATIC model/NetRecord.h)', 0,
              'the target dravex_net_extra has no unit in the layer table')

        self.assertReports(tree.check(), expected)

    def test_symbolic_links_imported_libraries_and_a_second_link_command(self):
        tree = self.tree
        expected = []

        # A file is in the unit where it really lies: an include, a source
        # or an include folder through a symbolic link to another unit's
        # folder or file is an arrow to that unit.
        tree.link('Dravex/model/session/shellview', '../../shell')
        line = tree.append('Dravex/model/session/LoggerSession.cpp', '#include "shellview/StatusBar.h"')
        expected.append(f'Dravex/model/session/LoggerSession.cpp:{line}: includes "shellview/StatusBar.h" '
                        '(model -> shell)')
        tree.link('Dravex/base/Launch.h', '../logger/comms/LaunchView.h')
        line = tree.append('Dravex/base/ByteOrder.h', '#include "Launch.h"')
        expected.append(f'Dravex/base/ByteOrder.h:{line}: includes "Launch.h" (base -> comms)')
        tree.link('Dravex/expression/gridview', '../grid/window')
        line = tree.append('Dravex/expression/CMakeLists.txt',
                           'target_include_directories(dravex_expression PRIVATE gridview)')
        expected.append(f'Dravex/expression/CMakeLists.txt:{line}: dravex_expression takes the include folder '
                        'Dravex/expression/gridview, a link to Dravex/grid/window (expression -> grid)')
        tree.link('Dravex/model/users/Rights.cpp', '../../logger/users/UsersDialog.cpp')
        line = tree.append('Dravex/model/CMakeLists.txt', 'target_sources(dravex_model PRIVATE users/Rights.cpp)')
        expected.append(f'Dravex/model/CMakeLists.txt:{line}: dravex_model compiles Dravex/model/users/Rights.cpp, '
                        'a link to Dravex/logger/users/UsersDialog.cpp (model -> users)')

        # An imported library that lies in the tree or the build folder is
        # what it lies in: its include folder and its file on a link line.
        logger = 'Dravex/logger/CMakeLists.txt'
        line = tree.append(logger, 'add_library(app_headers INTERFACE IMPORTED)\n'
                                   'set_target_properties(app_headers PROPERTIES\n'
                                   '  INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/Dravex/app)\n'
                                   'target_link_libraries(dravex_users PRIVATE app_headers)')
        expected.append(f'{logger}:{line + 3}: dravex_users takes the include folder Dravex/app, which no target it '
                        'links gives it (users -> app)')
        model_tests = 'tests/Dravex/model/CMakeLists.txt'
        line = tree.append(model_tests, 'add_library(shell_prebuilt STATIC IMPORTED)\n'
                                        'set_target_properties(shell_prebuilt PROPERTIES\n'
                                        '  IMPORTED_LOCATION ${CMAKE_BINARY_DIR}/Dravex/shell/libdravex_shell.a)\n'
                                        'target_link_libraries(dravex_model_tests PRIVATE shell_prebuilt)')
        expected.append(f'{model_tests}:{line + 3}: dravex_model_tests links Dravex/shell/libdravex_shell.a of the '
                        'build, the file of dravex_shell, which no target it links gives it (model -> shell)')
        base_tests = 'tests/Dravex/base/CMakeLists.txt'
        tree.plant('Dravex/logger/comms/prebuilt/libcomms.a', '')
        line = tree.append(base_tests, 'add_library(comms_prebuilt STATIC IMPORTED GLOBAL)\n'
                                       'set_property(TARGET comms_prebuilt PROPERTY IMPORTED_LOCATION\n'
                                       '  ${PROJECT_SOURCE_DIR}/Dravex/logger/comms/prebuilt/libcomms.a)\n'
                                       'target_link_libraries(dravex_base_tests PRIVATE comms_prebuilt)')
        expected.append(f'{base_tests}:{line + 3}: dravex_base_tests links Dravex/logger/comms/prebuilt/libcomms.a, '
                        'which no target it links gives it (base -> comms)')

        # A link is told at the command that makes it, not at an earlier
        # link command of the target through which it is reached too.
        line = tree.append('Dravex/logger/CMakeLists.txt', 'target_link_libraries(dravex_comms PUBLIC dravex_users)')
        expected.append(f'Dravex/logger/CMakeLists.txt:{line}: dravex_comms links dravex_users (comms -> users)')

        # What a target it links gives it may go: a shared library by its
        # versioned name, the include folder of the folder that made a
        # fixture's target (the fresh library's, in another unit).
        tree.append('Comweave/CMakeLists.txt', 'add_library(comweave_face SHARED src/exports/Exports.h)\n'
                                               'set_target_properties(comweave_face PROPERTIES VERSION 2.0.0 SOVERSION 2)\n'
                                               'target_link_libraries(comweave-linkdemo PRIVATE comweave_face)')
        made = os.path.join(tree.build, 'Comweave', 'libcomweave_face.so.2.0.0')
        with open(made, 'w'):
            pass
        self.addCleanup(os.unlink, made)
        tree.append('tests/TSControls/CMakeLists.txt',
                    'target_link_libraries(tscontrols_core_tests PRIVATE dravex_test_support)')
        self.assertReports(tree.check(self.table_with('targets comweave comweave_face')), expected)

    def test_what_the_top_of_the_project_and_its_functions_do_reaches_every_target(self):
        tree = self.tree
        tree.replace('cmake/ProjectOptions.cmake', 'PRIVATE ${T_LIBS})', 'PRIVATE ${T_LIBS} dravex_base)')
        includes = tree.replace('CMakeLists.txt', 'include(ProjectOptions)\n',
                                'include(ProjectOptions)\ninclude_directories(Dravex/shell)\n') + 1
        links = tree.replace('CMakeLists.txt', 'add_subdirectory(Ambrel)',
                             'link_libraries(dravex_app)\nadd_subdirectory(Ambrel)')
        result = tree.check()
        self.assertReports(result, [
            'tests/platform/core/CMakeLists.txt:1: plat_core_tests links dravex_base (plat-core -> base)',
            'tests/Ambrel/page/CMakeLists.txt:1: ambrel_page_tests links dravex_base (page -> base)',
            'Ambrel/link/CMakeLists.txt:1: ambrel_link links dravex_app, which its folder\'s link_libraries() gives it '
            '(ambrel-link -> app)',
            f'CMakeLists.txt:{includes}: comweave_core takes the include folder Dravex/shell (exports -> shell)',
            f'CMakeLists.txt:{includes}: dravex_model takes the include folder Dravex/shell (model -> shell)',
        ], exactly=False)
        self.assertNotIn('dravex_app_tests links dravex_base', result[1])


if __name__ == '__main__':
    unittest.main()
