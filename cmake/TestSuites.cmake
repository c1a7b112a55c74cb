# Run after each link of a test program (PROGRAM): lists its suites and writes OUT, a CTest file with one
# test per suite, whose tests run together in one process with the content folder CONTENT and no sound
# device. A process of the sanitizer build takes about half a second to start, which one process a test
# paid some 700 times.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(environment "GRAVHAND_CONTENT=${CONTENT};SDL_AUDIODRIVER=dummy")
set(text "# Written by cmake/TestSuites.cmake after ${PROGRAM} was linked.\n")
set(count 0)
foreach(line IN LISTS lines)
  # A suite line: "Name." or "Prefix/Name/0.", perhaps followed by "  # TypeParam = ..."; tests are indented.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND text "add_test([=[${suite}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES ENVIRONMENT [=[${environment}]=] SKIP_REGULAR_EXPRESSION [=[\\[  PASSED  \\] 0 tests]=])\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no test suites")
endif()
file(WRITE "${OUT}" "${text}")
