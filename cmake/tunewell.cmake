# tw_module(NAME SOURCES ... DEPS ...): a static library of one service.
function(tw_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# tw_tests(NAME SOURCES ... DEPS ...): one GoogleTest executable, registered with CTest.
# Every test runs with HOME and XDG_* pointed at a fresh temporary folder (see src/testing).
function(tw_tests name)
  if(NOT TUNEWELL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tw_testing ${T_DEPS} GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# tw_embed(TARGET VAR NAMESPACE FILES ...): compiles files into a generated source as
# `const tw::EmbeddedFile VAR[]` (name, bytes), in the order given.
function(tw_embed out_cc symbol)
  cmake_parse_arguments(E "" "BASE" "FILES" ${ARGN})
  set(script ${PROJECT_SOURCE_DIR}/cmake/embed.cmake)
  add_custom_command(
    OUTPUT ${out_cc}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out_cc} -DSYMBOL=${symbol} -DBASE=${E_BASE}
            "-DFILES=${E_FILES}" -P ${script}
    DEPENDS ${E_FILES} ${script}
    VERBATIM)
endfunction()
