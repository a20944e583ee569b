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
  else()
    target_link_libraries(${name} PRIVATE velmora_testsupport velmora_testsupport_widgets ${ARGN})
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 LABELS ${name})
  set_property(GLOBAL APPEND PROPERTY velmora_test_programs ${name})
endfunction()
