# The one-way layers: a file may include headers of its own layer and of the layers below it,
# never of one above. Run by CTest as `cmake -DROOT=<source folder> -P check_layers.cmake`; every
# upward include is listed and the check fails.
#
# Lowest first. A path takes the layer of its longest matching folder; a test file takes the layer
# of the folder it mirrors (tests/engine/steps is engine/steps), and tests/support is below all
# but its ui folder, the window tests' helpers.
set(layers
  "foundation/text"
  "foundation/core"
  "foundation/settings foundation/store"
  "foundation"
  "data"
  "runtime"
  "sites"
  "engine/package"
  "engine/steps"
  "engine/runs engine"
  "grid"
  "ui"
  "app")

set(prefixes "")
set(rank 0)
foreach(layer IN LISTS layers)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    list(APPEND prefixes "${folder}")
    set(rank_of_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# The layer rank of a path relative to ROOT, or "" for a path outside the layers.
function(layer_of path out)
  if(path MATCHES "^tests/support/ui/")
    set(${out} ${rank_of_ui} PARENT_SCOPE)
    return()
  endif()
  if(path MATCHES "^tests/support/")
    set(${out} -1 PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "^tests/" "" path "${path}")
  set(best "")
  set(best_length 0)
  foreach(prefix IN LISTS prefixes)
    string(LENGTH "${prefix}" length)
    string(FIND "${path}" "${prefix}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${rank_of_${prefix}})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(files "")
foreach(top foundation data runtime engine sites grid ui app tests)
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.cpp")
  list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "^tests/fixtures/")

set(faults 0)
foreach(file IN LISTS files)
  layer_of("${file}" own)
  if(own STREQUAL "")
    continue()
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    # a bare name is a neighbour in the file's own folder
    if(NOT header MATCHES "/" OR NOT EXISTS "${ROOT}/${header}")
      set(header "${dir}/${header}")
    endif()
    layer_of("${header}" theirs)
    if(NOT theirs STREQUAL "" AND theirs GREATER own)
      message(SEND_ERROR "upward include: ${file} includes ${header}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} upward include(s) in ${count} files")
endif()
message(STATUS "layers one-way: ${count} files checked")
