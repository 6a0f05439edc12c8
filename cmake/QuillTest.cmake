# One GoogleTest executable per test area:
#   quill_test(<area> [SOURCES ...] LIBS ... [RACE])
# Without SOURCES every .cpp of the calling folder is taken.
# RACE marks an area whose tests named "...Race..." start threads; those run under
# ThreadSanitizer too. The target test_programs builds every test executable and what its tests
# load, and nothing else.
find_package(GTest REQUIRED)
include(GoogleTest)

# GoogleTest's headers are parsed once per build into a precompiled header that every test
# program takes from test_headers: parsing them was a third of a test file's compile time.
# ccache caches compiles that take a precompiled header only with these sloppinesses.
option(QUILL_TEST_PCH "Precompile GoogleTest's headers for the test programs" ON)
if(QUILL_TEST_PCH)
  set(QUILL_TEST_LAUNCHER "")
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(QUILL_TEST_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
        ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/test_headers.cpp "")
  add_executable(test_headers EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/test_headers.cpp)
  target_link_libraries(test_headers PRIVATE GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_precompile_headers(test_headers PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  set_target_properties(test_headers PROPERTIES CXX_COMPILER_LAUNCHER "${QUILL_TEST_LAUNCHER}")
endif()

# Eight files a batch halve the test files' compile time; larger batches save little more (a few
# percent at twelve or sixteen) and recompile that many files after an edit to one.
option(QUILL_TEST_UNITY "Compile each test program's files in batches (unity build)" ON)
set(QUILL_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together in one batch")

# The ThreadSanitizer build runs only the tests named "...Race...": with QUILL_TEST_RACES_ONLY a
# racing area's program is made of the files that mention a race and the files that hold no
# tests (helpers), not of every file of the area.
option(QUILL_TEST_RACES_ONLY "Build the racing areas' files that hold races, and their helpers, only" OFF)

function(quill_test area)
  cmake_parse_arguments(T "RACE" "" "SOURCES;LIBS" ${ARGN})
  set(target test_${area})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(QUILL_TEST_RACES_ONLY AND T_RACE)
      set(kept)
      foreach(source IN LISTS T_SOURCES)
        file(STRINGS ${source} races REGEX "Race")
        file(STRINGS ${source} tests REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
        if(races OR NOT tests)
          list(APPEND kept ${source})
        endif()
      endforeach()
      # A race added to another file of the area takes that file in at the next build.
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${T_SOURCES})
      set(T_SOURCES ${kept})
    endif()
  endif()
  add_executable(${target} ${T_SOURCES})
  # An area's files are compiled a batch at a time: GoogleTest's templates and the area's headers
  # are then parsed and instantiated once per batch rather than once per file.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${QUILL_TEST_UNITY}
                        UNITY_BUILD_BATCH_SIZE ${QUILL_TEST_UNITY_BATCH})
  if(QUILL_TEST_UNITY)
    # In a batch a fixture of a file's anonymous namespace sits in an "included" file, which GCC
    # would flag for every test deriving from it.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  # Replacing the global operator new in a batch would change how the batch's other files inline
  # and pair their allocations; it stays a file of its own.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/support/AllocationCount.cpp
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  if(QUILL_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM test_headers)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${QUILL_TEST_LAUNCHER}")
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${area}." DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QUILL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY QUILL_TESTS ${target})
  if(T_RACE)
    set_property(GLOBAL APPEND PROPERTY QUILL_RACE_TESTS ${target})
  endif()
endfunction()
