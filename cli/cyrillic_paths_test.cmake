# velmaris-cli reads a document and writes its report, and writes its tables
# as CSV and analyses that file, where every path has Cyrillic letters and
# blanks.
#   cmake -DPROGRAM=... [-DEMULATOR=wine] -DDOCUMENT=... -DREPORT=... -DTABLES=... -P cyrillic_paths_test.cmake
file(REMOVE "${REPORT}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" "${DOCUMENT}" --periods 2,5,0,0 --html "${REPORT}"
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "velmaris-cli ended with ${status}:\n${output}\n${errors}")
endif()
string(FIND "${output}" "Сумма признается как: Крупный размер" at)
if(at EQUAL -1)
    message(FATAL_ERROR "no verdict in the output:\n${output}")
endif()
if(NOT EXISTS "${REPORT}")
    message(FATAL_ERROR "no report written to ${REPORT}")
endif()
file(READ "${REPORT}" report)
string(FIND "${report}" "Крупный размер" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the report lacks the verdict:\n${report}")
endif()

file(REMOVE "${TABLES}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" "${DOCUMENT}" --csv "${TABLES}"
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS "${TABLES}")
    message(FATAL_ERROR "velmaris-cli --csv ended with ${status}:\n${output}\n${errors}")
endif()
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" "${TABLES}" --category 0 --periods 2,5,0,0
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
string(FIND "${output}" "Сумма признается как: Крупный размер" at)
if(NOT status EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "the tables in CSV gave ${status}:\n${output}\n${errors}")
endif()
