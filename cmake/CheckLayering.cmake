# cmake -DSOURCE_DIR=<dir> [-DALLOWED=from>to,...] -P CheckLayering.cmake
#   Fails when a folder under <dir> includes a header of a folder above it,
#   unless the reach is ALLOWED; an allowed reach that no include needs any
#   more fails too, so that the allowance goes with the reach.
#   The program is built in layers: the shell and the setup program on top;
#   the subsystems below them; the shared code and the platform layer at the
#   bottom. A folder may include its own layer and the layers under it.
cmake_minimum_required(VERSION 3.25)

set(layer_shell 3)
set(layer_setup 3)
set(layer_editor 2)
set(layer_projects 2)
set(layer_assistants 2)
set(layer_browser 2)
set(layer_publish 2)
set(layer_common 1)
set(layer_platform 1)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give the source folder as -DSOURCE_DIR=<dir>")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
string(REPLACE "," ";" allowed "${ALLOWED}")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
if(NOT sources)
  message(FATAL_ERROR "No sources under ${SOURCE_DIR}")
endif()
list(SORT sources)
set(faults "")
set(used "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" from "${source}")
  if(NOT DEFINED layer_${from})
    string(APPEND faults "\n  ${source}: the folder ${from} has no layer")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "/")
      continue() # beside the including file
    endif()
    string(REGEX MATCH "^[^/]+" to "${header}")
    if(NOT DEFINED layer_${to})
      string(APPEND faults "\n  ${source}: includes \"${header}\" from outside the layers")
    elseif(layer_${to} GREATER layer_${from})
      if("${from}>${to}" IN_LIST allowed)
        list(APPEND used "${from}>${to}")
      else()
        string(APPEND faults "\n  ${source}: ${from} includes \"${header}\" from ${to}, a layer above it")
      endif()
    endif()
  endforeach()
endforeach()

foreach(entry IN LISTS allowed)
  if(NOT entry IN_LIST used)
    string(APPEND faults "\n  the allowed reach ${entry} is no longer used: remove it")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the layering:${faults}")
endif()
list(LENGTH sources count)
message(STATUS "Layering kept by ${count} files")
