# korvel_library(<name> [WIDGETS] SOURCES ... DEPENDS ...)
#   A library of the program. Without WIDGETS it may link Qt6::Core at most:
#   a Qt GUI or widget header included there fails to compile, and linking Qt's
#   GUI or widget modules, or a library with WIDGETS, directly or through
#   other libraries, fails the configuration.
function(korvel_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC korvel_options ${ARG_DEPENDS})
  set_target_properties(${name} PROPERTIES KORVEL_WIDGETS ${ARG_WIDGETS})
  if(NOT ARG_WIDGETS)
    target_include_directories(${name} BEFORE PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/widget_free)
    set_property(GLOBAL APPEND PROPERTY KORVEL_WIDGET_FREE_LIBRARIES ${name})
  endif()
endfunction()

# Sets <out> to the chain of links from <target> to Qt's GUI module or a
# library with WIDGETS ("a -> b -> Qt6::Gui"), or to empty when there is none.
function(_korvel_widget_link target out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links interface)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "^\\$<" OR NOT TARGET ${link})
      continue()
    endif()
    get_target_property(aliased ${link} ALIASED_TARGET)
    if(aliased)
      set(link ${aliased})
    endif()
    get_property(seen GLOBAL PROPERTY _KORVEL_LINKS_SEEN)
    if(link IN_LIST seen)
      continue()
    endif()
    set_property(GLOBAL APPEND PROPERTY _KORVEL_LINKS_SEEN ${link})
    get_target_property(widgets ${link} KORVEL_WIDGETS)
    if(link MATCHES "^Qt6::(Gui|Widgets)$" OR widgets)
      set(${out} ${link} PARENT_SCOPE)
      return()
    endif()
    _korvel_widget_link(${link} chain)
    if(chain)
      set(${out} "${link} -> ${chain}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Runs once every library of the project is known.
function(_korvel_check_widget_free)
  get_property(libraries GLOBAL PROPERTY KORVEL_WIDGET_FREE_LIBRARIES)
  foreach(library IN LISTS libraries)
    set_property(GLOBAL PROPERTY _KORVEL_LINKS_SEEN "")
    _korvel_widget_link(${library} chain)
    if(chain)
      message(SEND_ERROR "${library} is built without WIDGETS but links ${chain}")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _korvel_check_widget_free)

# korvel_test(<name> SOURCES ... DEPENDS ... [LABELS ...] [TIMEOUT s])
#   A Qt Test executable run by CTest with the offscreen platform.
function(korvel_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE korvel_options Qt6::Test ${ARG_DEPENDS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}")
endfunction()

# korvel_fuzzer(<name> SOURCES ... DEPENDS ...)
#   A libFuzzer target, built only with KORVEL_FUZZ (cmake --preset fuzz): its
#   sources define LLVMFuzzerTestOneInput. It lands in build-fuzz/fuzz/<name>;
#   its seed corpus is corpus/<name>/ beside the CMakeLists.txt that adds it.
#   scripts/fuzz <name> <seconds> builds and runs it.
function(korvel_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE korvel_options ${ARG_DEPENDS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
endfunction()
