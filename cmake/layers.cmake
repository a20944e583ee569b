# The one-way layers and the check of a source tree against them (cmake/check_layers.cmake runs
# it). A file may include headers of its own layer and of the layers its layer uses, directly or
# through another; never one above, nor one beside it: the grid is built on the foundation and the
# data layer only, not on the runtime, the sites or the engine.
#
# Inside the grid: the base controls, and beside them the in-memory table, which no grid part
# needs; the grouping model on the base controls; the data grid's core on it; on the core, beside
# each other: the tools it owns and draws (filter row, search panel, navigator, scroll bars), the
# panels (row and detail panels, indicator title, empty-data notice), the lookup grid, and the
# export and clipboard unit. The core knows the tools and panels only through the parts it
# declares for them (grid/data/grid/tool_parts.h, panel_parts.h); on top the data grid assembled
# (grid/data itself) makes them and answers the core's hooks with all four.
#
# A layer: its name, its folders (a path takes the layer of its longest matching folder), the
# layers it uses.
set(velmora_layers
  "text|foundation/text|"
  "core|foundation/core|text"
  "settings|foundation/settings,foundation/store|core"
  "foundation|foundation|settings"
  "data|data|foundation"
  "runtime|runtime|data"
  "sites|sites|runtime"
  "package|engine/package|sites"
  "steps|engine/steps|package"
  "runs|engine/runs,engine|steps"
  "gridbase|grid/base|data"
  "memtable|grid/data/memtable|data"
  "grouping|grid/data/grouping|gridbase"
  "gridcore|grid/data/grid|gridbase,grouping"
  "tools|grid/data/tools|gridcore"
  "panels|grid/data/panels|gridcore"
  "lookup|grid/data/lookup|gridcore"
  "export|grid/data/export|gridcore"
  "grid|grid/data,grid|tools,panels,lookup,export,memtable"
  "ui|ui|runs,grid"
  "app|app|ui")

# Source and header files by their ending; generated files (moc, ui) never lie in the tree.
set(velmora_layer_endings h hh hpp hxx inl ipp c cc cpp cxx)

# Loads the map: velmora_layer_names; velmora_layer_folders with velmora_folder_<folder> its
# layer; velmora_may_<layer> the layers it may include (its own and every one below it).
macro(velmora_load_layers)
  set(velmora_layer_names "")
  set(velmora_layer_folders "")
  foreach(entry IN LISTS velmora_layers)
    string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|(.*)$" matched "${entry}")
    set(name ${CMAKE_MATCH_1})
    string(REPLACE "," ";" folders "${CMAKE_MATCH_2}")
    string(REPLACE "," ";" velmora_uses_${name} "${CMAKE_MATCH_3}")
    list(APPEND velmora_layer_names ${name})
    foreach(folder IN LISTS folders)
      list(APPEND velmora_layer_folders ${folder})
      set(velmora_folder_${folder} ${name})
    endforeach()
  endforeach()
  foreach(name IN LISTS velmora_layer_names)
    set(velmora_may_${name} ${name})
    set(todo ${velmora_uses_${name}})
    while(todo)
      list(POP_FRONT todo next)
      if(NOT next IN_LIST velmora_may_${name})
        list(APPEND velmora_may_${name} ${next})
        list(APPEND todo ${velmora_uses_${next}})
      endif()
    endwhile()
  endforeach()
endmacro()

# The layer of a path relative to the tree's root, or "" for a path outside the layers. A test
# file takes the layer of the folder it mirrors (tests/engine/steps is engine/steps);
# tests/support is below every layer but its ui folder, the window tests' helpers.
function(velmora_layer_of path out)
  if(path MATCHES "^tests/support/ui/")
    set(${out} ui PARENT_SCOPE)
    return()
  endif()
  if(path MATCHES "^tests/support/")
    set(${out} support PARENT_SCOPE)
    return()
  endif()
  # The grid's tests drive the grid assembled, whichever of its parts they are about (the base
  # controls' tests fill them from the in-memory table).
  if(path MATCHES "^tests/grid/")
    set(${out} grid PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "^tests/" "" path "${path}")
  set(best "")
  set(best_length 0)
  foreach(folder IN LISTS velmora_layer_folders)
    string(LENGTH "${folder}" length)
    string(FIND "${path}" "${folder}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${velmora_folder_${folder}})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Checks every source and header file under root; out is set to the list of faults, one
# "file includes header (layer -> layer)" each. An include is found as the compiler finds it: a
# quoted name first beside the including file, then, quoted or in angle brackets, on the include
# path, which for the project's own headers is the tree's root.
function(velmora_check_layers root out)
  velmora_load_layers()
  set(velmora_may_support support)
  foreach(name IN LISTS velmora_layer_names)
    list(APPEND velmora_may_${name} support)
  endforeach()

  set(patterns "")
  foreach(top foundation data runtime engine sites grid ui app tests)
    foreach(ending IN LISTS velmora_layer_endings)
      list(APPEND patterns "${root}/${top}/*.${ending}")
    endforeach()
  endforeach()
  file(GLOB_RECURSE files RELATIVE "${root}" ${patterns})
  list(FILTER files EXCLUDE REGEX "^tests/fixtures/")

  set(faults "")
  foreach(file IN LISTS files)
    velmora_layer_of("${file}" own)
    if(own STREQUAL "")
      continue()
    endif()
    get_filename_component(dir "${root}/${file}" DIRECTORY)
    file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(candidates "${dir}/${CMAKE_MATCH_1}" "${root}/${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
        set(candidates "${root}/${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_1}")
      else()
        continue()
      endif()
      set(found "")
      foreach(candidate IN LISTS candidates)
        if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
          get_filename_component(found "${candidate}" ABSOLUTE)
          break()
        endif()
      endforeach()
      if(found STREQUAL "")
        continue()  # a system or library header
      endif()
      file(RELATIVE_PATH relative "${root}" "${found}")
      if(relative MATCHES "^\\.\\./")
        continue()
      endif()
      velmora_layer_of("${relative}" theirs)
      if(theirs STREQUAL "" OR theirs IN_LIST velmora_may_${own})
        continue()
      endif()
      list(APPEND faults "${file} includes ${header} (${own} -> ${theirs})")
    endforeach()
  endforeach()
  list(LENGTH files count)
  set(${out} "${faults}" PARENT_SCOPE)
  set(${out}_files ${count} PARENT_SCOPE)
endfunction()
