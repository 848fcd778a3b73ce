# Lists the cases of each cross-built unit test under wine and writes a ctest entry for each,
# as gtest_discover_tests does for the Linux build: each case runs in a process of its own,
# as the tests expect (the program's variables start fresh).
#   cmake -DWINE_SCRIPT=... -DWINE_PREFIX=... -DTEST_DIR=... -DNAMES=a,b -DOUTPUT=FILE
#         -P discover_unit_tests.cmake
# An executable that cannot be listed (no wine, not built) gets one entry that says so and
# is skipped.
string(REPLACE "," ";" names "${NAMES}")
set(entries "")
foreach(name ${names})
  set(exe ${TEST_DIR}/test_${name}.exe)
  execute_process(COMMAND sh ${WINE_SCRIPT} run ${WINE_PREFIX} ${exe} --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE listing RESULT_VARIABLE status TIMEOUT 300)
  string(REPLACE "\r" "" listing "${listing}")
  if(NOT status EQUAL 0)
    string(REGEX REPLACE "\n.*" "" reason "${listing}")
    string(REPLACE "\"" "'" reason "${reason}")
    string(APPEND entries "add_test(\"WinUnit.${name}\" sh -c \"echo '${reason}'; exit 77\")\n"
      "set_tests_properties(\"WinUnit.${name}\" PROPERTIES SKIP_RETURN_CODE 77)\n")
    continue()
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suite "")
  foreach(line ${lines})
    if(line MATCHES "^([A-Za-z0-9_/]+\\.)$")
      set(suite ${CMAKE_MATCH_1})
    elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)")
      set(case ${suite}${CMAKE_MATCH_1})
      if(case MATCHES "DISABLED_")
        continue()
      endif()
      string(APPEND entries
        "add_test(\"Win/${case}\" sh ${WINE_SCRIPT} run ${WINE_PREFIX} ${exe} "
        "--gtest_filter=${case} --gtest_brief=1)\n"
        "set_tests_properties(\"Win/${case}\" PROPERTIES SKIP_RETURN_CODE 77 "
        "SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\" "
        "FIXTURES_REQUIRED wine ENVIRONMENT TZ=UTC TIMEOUT 120)\n")
    endif()
  endforeach()
endforeach()
file(WRITE ${OUTPUT} "${entries}")
