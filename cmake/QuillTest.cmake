# One GoogleTest executable per test area:
#   quill_test(<area> [SOURCES ...] LIBS ... [RACE])
# Without SOURCES every .cpp of the calling folder is taken.
# RACE marks an area whose tests named "...Race..." start threads; those run under
# ThreadSanitizer too. The target test_programs builds every test executable and what its tests
# load, and nothing else.
find_package(GTest REQUIRED)
include(GoogleTest)

function(quill_test area)
  cmake_parse_arguments(T "RACE" "" "SOURCES;LIBS" ${ARGN})
  set(target test_${area})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${target} TEST_PREFIX "${area}." DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QUILL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY QUILL_TESTS ${target})
  if(T_RACE)
    set_property(GLOBAL APPEND PROPERTY QUILL_RACE_TESTS ${target})
  endif()
endfunction()
