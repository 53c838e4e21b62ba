# Every test fails once it runs longer than this, so one that hangs (a modal dialog left open
# by a failed step, a read that never ends) fails alone instead of stopping the whole run. It
# is generous: the slowest tests (the seeded member sequences) took about 150 seconds with the
# sanitizers on a heavily loaded machine.
# -DQORN_TEST_TIMEOUT=<seconds> sets another.
if(NOT DEFINED QORN_TEST_TIMEOUT)
  set(QORN_TEST_TIMEOUT 600)
endif()

# qorn_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable; each test case becomes a CTest test. Tests never start a PDF viewer.
function(qorn_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qorn_testsupport GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QORN_VIEWER=none" TIMEOUT ${QORN_TEST_TIMEOUT})
endfunction()

# qorn_add_qt_test(<name> [SCREEN <WxH>] SOURCES <files...> LIBS <targets...>)
# A test of Qt windows: its main starts the application; each test runs on a virtual X
# display of its own (tests/support/on-virtual-display.sh), as on a user's desktop, of the
# size SCREEN gives (1600x1200 when none). Only one
# variable goes into the environment: a list would not survive the discovery's properties (its
# second half would become a property name).
function(qorn_add_qt_test name)
  cmake_parse_arguments(T "" "SCREEN" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qorn_qttestsupport)
  set(display ${PROJECT_SOURCE_DIR}/tests/support/on-virtual-display.sh)
  if(T_SCREEN)
    list(APPEND display --screen ${T_SCREEN})
  endif()
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR "${display}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QORN_VIEWER=none" TIMEOUT ${QORN_TEST_TIMEOUT})
endfunction()
