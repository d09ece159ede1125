# velmaris-cli reads a document and writes its report where both paths have
# Cyrillic letters and blanks.
#   cmake -DPROGRAM=... [-DEMULATOR=wine] -DDOCUMENT=... -DREPORT=... -P cyrillic_paths_test.cmake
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
