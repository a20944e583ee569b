# One static library per subsystem folder: every .cpp under the folder belongs to it, so adding
# a unit never means editing a list. The libraries named after PRIVATE serve only the folder's
# own sources (no header of it includes theirs), so their include paths stay out of the layers
# above.
function(velmora_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PRIVATE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${arg_UNPARSED_ARGUMENTS})
    if(arg_PRIVATE)
      target_link_libraries(${name} PRIVATE ${arg_PRIVATE})
    endif()
  else()
    # a subsystem that holds no unit yet still links for those built on it
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${arg_UNPARSED_ARGUMENTS} ${arg_PRIVATE})
  endif()
endfunction()

include(GoogleTest)

# One test executable per folder under tests/ (tests/foundation/text -> test_foundation_text).
# Its precompiled header family (VELMORA_PCH_FAMILY) follows the Qt modules it links; the headers
# are attached once every link is known (velmora_precompile_tests).
# Each of its cases is a CTest test of its own, named <program>.<suite>.<case> and labelled with the
# program, so a failure or a time-out names its case. Tests find their fixture files through the
# test support's TestFixturePath. The core folders' tests link no widgets; the others get the
# widget test support. The cases are listed when the program is built; the entry point picks the
# offscreen platform itself, so listing needs no display.
function(velmora_test_dir dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" name "test_${rel}")
  add_executable(${name} ${sources})
  if(rel MATCHES "^(foundation|data|runtime|engine|sites)(/|$)")
    target_link_libraries(${name} PRIVATE velmora_testsupport velmora_testmain_core ${ARGN})
    set_property(TARGET ${name} PROPERTY VELMORA_PCH_FAMILY test_core)
  else()
    target_link_libraries(${name} PRIVATE velmora_testsupport velmora_testsupport_widgets ${ARGN})
    set_property(TARGET ${name} PROPERTY VELMORA_PCH_FAMILY test_widgets)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 LABELS ${name})
  set_property(GLOBAL APPEND PROPERTY velmora_test_programs ${name})
endfunction()

# Precompiled headers for the test programs. Most of what a test unit parses is the standard
# library, Qt, Qt Test and GoogleTest, so those headers (angle brackets only: the project's own
# are parsed with each unit, so a header change rebuilds only its includers and the compiler
# cache keeps hitting across clones) are compiled once per family of test targets that share
# their compile flags. Each family's header is built by a small target of its own that links
# what defines the family's macros: the compiler takes a precompiled header only where every
# macro on the command line is the same, and each Qt module a target links defines one.
# The libraries (and so the program) are compiled without: a unit there parses less, and loading
# a header of some 200 MB cost about what parsing it did.
set(velmora_pch_core
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <functional> <limits> <map> <memory>
  <mutex> <optional> <set> <stdexcept> <string> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QEvent> <QFile> <QFileInfo> <QHash> <QList>
  <QObject> <QPointer> <QSet> <QString> <QStringList> <QTimer> <QUrl> <QVariant>
  <QTemporaryDir> <gtest/gtest.h>)
set(velmora_pch_test_plain ${velmora_pch_core})
set(velmora_pch_test_core ${velmora_pch_core} <QTest>)
set(velmora_pch_test_gui ${velmora_pch_test_core} <QImage>)
set(velmora_pch_test_widgets ${velmora_pch_test_core}
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFontMetrics> <QHBoxLayout> <QKeyEvent>
  <QLabel> <QLineEdit> <QMenu> <QMouseEvent> <QPainter> <QPixmap> <QPlainTextEdit> <QPushButton>
  <QScrollBar> <QStyle> <QVBoxLayout> <QWheelEvent> <QWidget>)
set(velmora_pch_links_test_plain Qt6::Core GTest::gtest)
set(velmora_pch_links_test_core Qt6::Core Qt6::Test GTest::gtest)
set(velmora_pch_links_test_gui Qt6::Gui Qt6::Test GTest::gtest)
set(velmora_pch_links_test_widgets Qt6::Widgets Qt6::Multimedia Qt6::Test GTest::gtest)

# velmora_precompile(target family): the target reuses the family's precompiled header. A header
# the compiler refuses is an error in every build, not a silent return to parsing everything.
function(velmora_precompile target family)
  set(donor velmora_pch_${family})
  if(NOT TARGET ${donor})
    set(unit ${CMAKE_BINARY_DIR}/velmora_pch_${family}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "")
    add_library(${donor} OBJECT EXCLUDE_FROM_ALL ${unit})
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${donor} PRIVATE ${velmora_pch_links_${family}})
    target_precompile_headers(${donor} PRIVATE ${velmora_pch_${family}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
  target_compile_options(${target} PRIVATE -Werror=invalid-pch)
endfunction()

# The test programs' precompiled headers, by the family each one's links put it in.
function(velmora_precompile_tests)
  get_property(programs GLOBAL PROPERTY velmora_test_programs)
  foreach(p ${programs})
    get_property(family TARGET ${p} PROPERTY VELMORA_PCH_FAMILY)
    velmora_precompile(${p} ${family})
  endforeach()
endfunction()
