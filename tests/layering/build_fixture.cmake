# cmake -DCASE=<case> -DOUTCOME=<builds|fails> -DEXPECT=<regex> -DFIXTURE=<dir>
#       -DBINARY_DIR=<dir> -DKORVEL_CMAKE_DIR=<dir> -DGENERATOR=<g> -DCOMPILER=<c>
#       -P build_fixture.cmake
#   Configures and builds the fixture project for one case and checks that it
#   builds or fails as expected, with output that matches EXPECT.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${BINARY_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${BINARY_DIR} -G ${GENERATOR}
          -DCMAKE_CXX_COMPILER=${COMPILER} -DKORVEL_CMAKE_DIR=${KORVEL_CMAKE_DIR} -DCASE=${CASE}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR}
                  RESULT_VARIABLE result OUTPUT_VARIABLE built ERROR_VARIABLE built)
  string(APPEND output "${built}")
endif()
if(OUTCOME STREQUAL "builds" AND NOT result EQUAL 0)
  message(FATAL_ERROR "${CASE} should build:\n${output}")
elseif(OUTCOME STREQUAL "fails" AND result EQUAL 0)
  message(FATAL_ERROR "${CASE} should fail:\n${output}")
elseif(NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "${CASE}: the output does not match \"${EXPECT}\":\n${output}")
endif()
