# korvel_library(<name> [WIDGETS] SOURCES ... DEPENDS ...)
#   A library of the program. Without WIDGETS it may link Qt6::Core at most, so
#   that a widget include fails to build there.
function(korvel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC korvel_options ${ARG_DEPENDS})
endfunction()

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
