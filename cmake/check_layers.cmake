# The layering test (ctest layering): `cmake -DROOT=<source folder> -DSCRATCH=<empty folder> -P
# check_layers.cmake`. Every upward or sideways include in the tree is listed and the check fails
# (the map is in layers.cmake). Then the check is tried on a scratch copy of the tree with one
# planted fault of each kind it must see; a planted fault it misses fails the test too.
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

velmora_check_layers("${ROOT}" faults)
foreach(fault IN LISTS faults)
  message(SEND_ERROR "wrong-way include: ${fault}")
endforeach()
list(LENGTH faults count)
if(count GREATER 0)
  message(FATAL_ERROR "${count} wrong-way include(s) in ${faults_files} files")
endif()
message(STATUS "layers one-way: ${faults_files} files checked")

if(NOT SCRATCH)
  return()
endif()

# The scratch copy: the tree's sources and headers only.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(patterns "")
foreach(ending IN LISTS velmora_layer_endings)
  list(APPEND patterns PATTERN "*.${ending}")
endforeach()
foreach(top foundation data runtime engine sites grid ui app tests)
  file(COPY "${ROOT}/${top}" DESTINATION "${SCRATCH}" FILES_MATCHING ${patterns}
    PATTERN fixtures EXCLUDE)
endforeach()

# A real header of a folder, relative to the root.
function(header_in folder out)
  file(GLOB headers RELATIVE "${SCRATCH}" "${SCRATCH}/${folder}/*.h")
  list(SORT headers)
  list(GET headers 0 first)
  set(${out} ${first} PARENT_SCOPE)
endfunction()
header_in(ui/main ui_header)
header_in(engine/runs runs_header)
header_in(sites sites_header)
header_in(runtime/worker runtime_header)
header_in(data data_header)
header_in(grid/base/grid grid_header)
header_in(grid/data/grid grid_core_header)
header_in(grid/data/lookup lookup_header)
header_in(grid/data/export export_header)
header_in(grid/data/memtable memtable_header)
header_in(grid/data/panels panels_header)
header_in(grid/data/tools tools_header)
get_filename_component(grid_header_name ${grid_header} NAME)
get_filename_component(panels_header_name ${panels_header} NAME)

# Each planted file with the include it holds; the allowed ones must pass unreported.
set(planted
  "foundation/planted_quoted.cpp|#include \"${ui_header}\""
  "data/planted_angle.cpp|#include <${sites_header}>"
  "runtime/worker/planted_parent.cpp|#include \"../../${runs_header}\""
  "foundation/core/planted_header.hpp|#  include \"${data_header}\""
  "data/planted_unit.cc|#include \"${runtime_header}\""
  "grid/planted_engine.cpp|#include \"${runs_header}\""
  "grid/planted_sites.h|#include <${sites_header}>"
  "grid/data/grid/planted_lookup.cpp|#include \"${lookup_header}\""
  "grid/data/export/planted_beside.cpp|#include <${lookup_header}>"
  "grid/data/grid/planted_panel.cpp|#include \"${panels_header}\""
  "grid/data/lookup/planted_panel.h|#include \"../panels/${panels_header_name}\""
  "grid/data/grid/planted_tool.h|#include <${tools_header}>"
  "grid/data/panels/planted_tool.cpp|#include \"${tools_header}\""
  "grid/data/grouping/planted_core.h|#include \"../../../${grid_core_header}\""
  "grid/base/planted_memtable.cpp|#include \"${memtable_header}\""
  "tests/grid/planted_test.cpp|#include \"${runtime_header}\""
  "tests/support/planted_support.h|#include \"${data_header}\"")
set(allowed
  "grid/base/grid/planted_neighbour.cpp|#include \"${grid_header_name}\""
  "grid/planted_data.cpp|#include <${data_header}>"
  "grid/data/planted_assembly.cpp|#include \"${lookup_header}\"\n#include \"${export_header}\""
  "grid/data/lookup/planted_core.cpp|#include \"${grid_core_header}\""
  "grid/data/panels/planted_core.cpp|#include \"${grid_core_header}\""
  "grid/data/tools/planted_core.cpp|#include \"${grid_core_header}\""
  "grid/data/planted_panels.cpp|#include \"${panels_header}\"\n#include \"${tools_header}\""
  "tests/grid/base/planted_memtable_test.cpp|#include \"${memtable_header}\""
  "ui/planted_both.cpp|#include \"${runs_header}\"\n#include \"${grid_header}\""
  "engine/steps/planted_below.cpp|#include \"../../${sites_header}\"")
foreach(entry IN LISTS planted allowed)
  string(REGEX MATCH "^([^|]*)\\|(.*)$" matched "${entry}")
  file(WRITE "${SCRATCH}/${CMAKE_MATCH_1}" "// planted by the layering test\n${CMAKE_MATCH_2}\n")
endforeach()

# Each planted fault once, nothing else.
velmora_check_layers("${SCRATCH}" found)
set(missed 0)
foreach(entry IN LISTS planted)
  string(REGEX MATCH "^([^|]*)\\|" matched "${entry}")
  set(file ${CMAKE_MATCH_1})
  set(hits ${found})
  string(REPLACE "." "\\." pattern "^${file} includes ")
  list(FILTER hits INCLUDE REGEX "${pattern}")
  list(LENGTH hits n)
  if(NOT n EQUAL 1)
    message(SEND_ERROR "planted fault not reported once (${n}): ${entry}")
    math(EXPR missed "${missed} + 1")
  endif()
  list(FILTER found EXCLUDE REGEX "${pattern}")
endforeach()
foreach(fault IN LISTS found)
  message(SEND_ERROR "reported although allowed: ${fault}")
  math(EXPR missed "${missed} + 1")
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
if(missed GREATER 0)
  message(FATAL_ERROR "the layering check misjudged ${missed} planted include(s)")
endif()
list(LENGTH planted planted_count)
message(STATUS "layers check: each of ${planted_count} planted wrong-way includes reported")
