# Runs PROGRAM and checks that it prints on standard output what the file EXPECTED shows, in which a line "..." stands
# for one or more lines that are left out and "..." within a line for any text. Spaces at the ends of lines and blank
# lines at the end do not count: cmake -DPROGRAM=... -DEXPECTED=... -P CheckOutput.cmake
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE printed ERROR_VARIABLE complaints RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}:\n${complaints}")
endif()
file(READ ${EXPECTED} expected)
foreach(text IN ITEMS printed expected)
  string(REGEX REPLACE " +\n" "\n" ${text} "${${text}}")
  string(REGEX REPLACE "\n+$" "" ${text} "${${text}}")
endforeach()

string(REGEX REPLACE "([][.*+?()^$|\\])" "\\\\\\1" pattern "${expected}")
string(REPLACE "\n\\.\\.\\.\n" "\n([^\n]*\n)+" pattern "\n${pattern}\n")
string(REPLACE "\\.\\.\\." "[^\n]*" pattern "${pattern}")
if(NOT "\n${printed}\n" MATCHES "^${pattern}$")
  message(FATAL_ERROR "${PROGRAM} printed\n${printed}\n\nwhere this was expected:\n${expected}")
endif()
