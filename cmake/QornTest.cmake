# qorn_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable; each test case becomes a CTest test. Tests never start a PDF viewer.
function(qorn_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qorn_testsupport GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QORN_VIEWER=none")
endfunction()

# qorn_add_qt_test(<name> SOURCES <files...> LIBS <targets...>)
# A test of Qt windows: its main starts the application; each test runs on a virtual X
# display of its own (tests/support/on-virtual-display.sh), as on a user's desktop.
function(qorn_add_qt_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qorn_qttestsupport)
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/on-virtual-display.sh)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QORN_VIEWER=none")
endfunction()
