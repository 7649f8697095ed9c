cmake_minimum_required(VERSION 3.25)

# Builds the base layer and its tests in a copy of the tree that holds no
# other folder of the library (the build files, qmtfilesdk/base and
# tests/qmtfilesdk/base only), and runs those tests.
# Run as a test:
#   cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<folder> -DGENERATOR=<generator> -DBUILD_TYPE=<type>
#         -DCONFIGURE_ARGS=<arg;arg...> -DJOBS=<n> -P QmtBaseAlone.cmake
# WORK_DIR keeps the copy (made afresh each run, with the files' times kept)
# and its build, so that a run after a change builds what changed only.

set(_copy ${WORK_DIR}/src)
set(_build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${_copy})
file(MAKE_DIRECTORY ${_copy}/qmtfilesdk ${_copy}/tests/qmtfilesdk)
file(COPY ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/cmake DESTINATION ${_copy})
file(COPY ${SOURCE_DIR}/qmtfilesdk/base DESTINATION ${_copy}/qmtfilesdk)
file(COPY ${SOURCE_DIR}/tests/CMakeLists.txt DESTINATION ${_copy}/tests)
file(COPY ${SOURCE_DIR}/tests/qmtfilesdk/base DESTINATION ${_copy}/tests/qmtfilesdk)
# The header-only test helpers the base layer's tests include.
file(COPY ${SOURCE_DIR}/tests/common/FifoWatchdog.h ${SOURCE_DIR}/tests/common/RunOnSmallStack.h
     ${SOURCE_DIR}/tests/common/StandardErrorCapture.h
     DESTINATION ${_copy}/tests/common)

function(qmt_run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${_result}):\n${_output}")
  endif()
endfunction()

qmt_run("Configuring the base layer alone"
        ${CMAKE_COMMAND} -S ${_copy} -B ${_build} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
        -DQMT_BUILD_TESTS=ON -DQMT_BUILD_BENCH=OFF -DQMT_FUZZ=OFF ${CONFIGURE_ARGS})
qmt_run("Building the base layer alone" ${CMAKE_COMMAND} --build ${_build} -j ${JOBS})
qmt_run("The tests of the base layer alone"
        ${CMAKE_CTEST_COMMAND} --test-dir ${_build} -j ${JOBS} --no-tests=error --output-on-failure)
message(STATUS "The base layer builds and its tests pass with no other folder of the library")
