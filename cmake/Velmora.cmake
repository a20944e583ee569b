# One static library per subsystem folder: every .cpp under the folder belongs to it, so adding
# a unit never means editing a list. The libraries named after PRIVATE serve only the folder's
# own sources (no header of it includes theirs), so their include paths stay out of the layers
# above.
function(velmora_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PRIVATE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  # A unit in a modules/ folder is a loadable module of its own (velmora_module), never part of
  # the library.
  list(FILTER sources EXCLUDE REGEX "/modules/")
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

# The program's modules: parts that link a large library most starts never use, loaded on first
# use (foundation/core/program_module.h) from the executable's folder or from this one.
set(VELMORA_MODULE_DIR ${PROJECT_BINARY_DIR}/modules)
# velmora_module(name source loader links...): the module lib<name>.so from a unit in modules/, linking Qt
# and its library only (none of ours: our statics must not exist twice in one process), built
# whenever the loader, the library that loads it, is (so with every program and test linking it).
function(velmora_module name source loader)
  add_library(${name} MODULE ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VELMORA_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  add_dependencies(${loader} ${name})
endfunction()

include(GoogleTest)

# velmora_moc_only_if_needed(target dir...): moc runs for a test target only where its folders
# declare a Qt object or gadget; elsewhere its step and its generated unit (which loads the
# precompiled header) are pure cost.
function(velmora_moc_only_if_needed target)
  foreach(dir ${ARGN})
    file(GLOB files ${dir}/*.cpp ${dir}/*.h)
    foreach(f ${files})
      file(STRINGS ${f} qt_macros REGEX "Q_(OBJECT|GADGET|NAMESPACE)")
      if(qt_macros)
        return()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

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
  velmora_moc_only_if_needed(${name} ${dir})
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
set(velmora_pch_links_test_widgets Qt6::Widgets Qt6::Network Qt6::Test GTest::gtest)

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

# Unity batches: a folder's units are compiled a few at a time as one unit, which parses the
# standard library, Qt and the project's wide headers once per batch instead of once per unit (a
# cold build spends most of its time there). The batch files include the units by their path
# below the source folder, found through the include path, so a clone in another folder compiles
# the same text and still hits the compiler cache (CMake's own unity files name absolute paths).
# A unit with flags of its own, a generated unit, one shared by two targets or one marked
# SKIP_UNITY_BUILD_INCLUSION is compiled alone. A batch can hide a unit that compiles only after
# another one's includes: VELMORA_UNITY_ALONE names folders whose units are compiled alone all the
# same (the ThreadSanitizer build of .ci/run names the foundation, runtime, sites, engine and
# data), and -DVELMORA_UNITY=OFF compiles every unit alone.
option(VELMORA_UNITY "Compile each folder's units in batches" ON)
set(VELMORA_UNITY_BATCH 8 CACHE STRING "The most units compiled together in one batch")
set(VELMORA_UNITY_ALONE "" CACHE STRING "Folders (below the source folder) whose units are compiled alone")

# velmora_unity_alone(unit...): units, by their path below the source folder, that a unity build
# compiles alone.
function(velmora_unity_alone)
  foreach(unit ${ARGN})
    string(REGEX REPLACE "/.*" "" top ${unit})
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${unit} DIRECTORY ${PROJECT_SOURCE_DIR}/${top}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# The targets of a folder and of every folder below it.
function(velmora_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    velmora_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# velmora_undefined_behavior_checks(folder...): the AddressSanitizer build's libraries and
# programs below these folders also get UndefinedBehaviorSanitizer; below tests/, all but the grid's
# and the widget tests' support, which share one precompiled header with the grid's tests.
function(velmora_undefined_behavior_checks)
  foreach(folder ${ARGN})
    velmora_targets_below(${PROJECT_SOURCE_DIR}/${folder} targets)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$" OR t MATCHES "grid|widgets")
        continue()
      endif()
      target_compile_options(${t} PRIVATE -fsanitize=undefined -fno-sanitize-recover=undefined)
    endforeach()
  endforeach()
endfunction()

# The project's units of a target that can go into a batch, as full paths.
function(velmora_unity_candidates target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(units "")
  foreach(src ${sources})
    if(NOT src MATCHES "\\.cpp$" OR src MATCHES "\\$<")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${source_dir})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
    if(rel MATCHES "^\\.\\./" OR path MATCHES "^${PROJECT_BINARY_DIR}/")
      continue()
    endif()
    set(own "")
    foreach(p GENERATED SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_DEFINITIONS COMPILE_OPTIONS
        COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(v ${path} TARGET_DIRECTORY ${target} ${p})
      if(v)
        set(own ${p})
      endif()
    endforeach()
    if(NOT own)
      list(APPEND units ${path})
    endif()
  endforeach()
  set(${out} ${units} PARENT_SCOPE)
endfunction()

# Puts the units of every library and program below the source folder into batches: per folder,
# in name order, split evenly into batches of at most VELMORA_UNITY_BATCH units.
function(velmora_unity_build)
  if(NOT VELMORA_UNITY)
    return()
  endif()
  velmora_targets_below(${PROJECT_SOURCE_DIR} all_targets)
  set(targets "")
  set(seen "")
  set(shared "")
  foreach(t ${all_targets})
    get_target_property(type ${t} TYPE)
    get_target_property(source_dir ${t} SOURCE_DIR)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$")
      continue()
    endif()
    file(RELATIVE_PATH rel_dir ${PROJECT_SOURCE_DIR} ${source_dir})
    string(REGEX REPLACE "/.*" "" top "${rel_dir}")
    if(top IN_LIST VELMORA_UNITY_ALONE)
      continue()
    endif()
    velmora_unity_candidates(${t} units)
    set(velmora_units_${t} ${units})
    list(APPEND targets ${t})
    foreach(u ${units})
      if(u IN_LIST seen)
        list(APPEND shared ${u})
      endif()
      list(APPEND seen ${u})
    endforeach()
  endforeach()
  foreach(t ${targets})
    set(units ${velmora_units_${t}})
    if(shared)
      list(REMOVE_ITEM units ${shared})
    endif()
    list(SORT units)
    set(folders "")
    foreach(u ${units})
      get_filename_component(d ${u} DIRECTORY)
      list(APPEND folders ${d})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    get_target_property(binary_dir ${t} BINARY_DIR)
    set(batch_files "")
    foreach(d ${folders})
      set(in_folder "")
      foreach(u ${units})
        get_filename_component(ud ${u} DIRECTORY)
        if(ud STREQUAL d)
          list(APPEND in_folder ${u})
        endif()
      endforeach()
      list(LENGTH in_folder n)
      if(n LESS 2)
        continue()
      endif()
      math(EXPR batches "(${n} + ${VELMORA_UNITY_BATCH} - 1) / ${VELMORA_UNITY_BATCH}")
      file(RELATIVE_PATH rel_dir ${PROJECT_SOURCE_DIR} ${d})
      string(REPLACE "/" "_" stem "${rel_dir}")
      set(first 0)
      foreach(b RANGE 1 ${batches})
        # even batches: the first n % batches hold one unit more
        math(EXPR size "${n} / ${batches}")
        math(EXPR rest "${n} % ${batches}")
        if(b LESS_EQUAL rest)
          math(EXPR size "${size} + 1")
        endif()
        math(EXPR last "${first} + ${size} - 1")
        set(text "/* generated: ${size} units of ${rel_dir} compiled as one */\n")
        foreach(i RANGE ${first} ${last})
          list(GET in_folder ${i} u)
          file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${u})
          string(APPEND text "#include \"${rel}\"\n")
        endforeach()
        set(batch_file ${binary_dir}/${t}_unity/${stem}_${b}.cpp)
        file(CONFIGURE OUTPUT ${batch_file} CONTENT "${text}")
        list(APPEND batch_files ${batch_file})
        foreach(i RANGE ${first} ${last})
          list(GET in_folder ${i} u)
          set_source_files_properties(${u} TARGET_DIRECTORY ${t} PROPERTIES HEADER_FILE_ONLY ON)
        endforeach()
        math(EXPR first "${last} + 1")
      endforeach()
    endforeach()
    if(batch_files)
      target_sources(${t} PRIVATE ${batch_files})
      # A unit in a batch is an included file to the compiler, which warns about its classes that
      # use its anonymous namespace as it would in a header; compiled alone it is silent.
      set_source_files_properties(${batch_files} TARGET_DIRECTORY ${t} PROPERTIES
        COMPILE_OPTIONS -Wno-subobject-linkage)
      target_include_directories(${t} PRIVATE ${PROJECT_SOURCE_DIR})
    endif()
  endforeach()
endfunction()
