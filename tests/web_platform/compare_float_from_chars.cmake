# cmake -DNATIVE=... -DNODE=... -DWEB=... -DWORK=... -P compare_float_from_chars.cmake
# The same cases through the desktop's from_chars and the web build's.
set(cases ${WORK}/float_cases.txt)
set(desktop ${WORK}/float_desktop.txt)
set(web ${WORK}/float_web.txt)

execute_process(COMMAND ${NATIVE} --cases OUTPUT_FILE ${cases} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the cases could not be written: ${status}")
endif()
execute_process(COMMAND ${NATIVE} INPUT_FILE ${cases} OUTPUT_FILE ${desktop} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the desktop's parse failed: ${status}")
endif()
execute_process(COMMAND ${NODE} ${WEB} INPUT_FILE ${cases} OUTPUT_FILE ${web}
  ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the web build's parse failed: ${status}\n${errors}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${desktop} ${web} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  execute_process(COMMAND diff ${desktop} ${web} OUTPUT_VARIABLE difference)
  string(SUBSTRING "${difference}" 0 2000 difference)
  message(FATAL_ERROR "the web build parses floats differently (< desktop, > web):\n${difference}")
endif()
file(STRINGS ${cases} lines)
list(LENGTH lines count)
message(STATUS "${count} cases alike")
