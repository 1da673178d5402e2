# Runs velmora-script on SCRIPT in DATA and passes when the runner exits 0
# (every expect held) and its output holds, in this order, every line that
# the script lists in a comment of the form "#> LINE" ("exit 0", "mode 11").
execute_process(COMMAND ${RUNNER} ${SCRIPT} WORKING_DIRECTORY ${DATA}
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "velmora-script exited ${status}")
endif()
file(STRINGS ${SCRIPT} wanted REGEX "^#> ")
set(rest "${out}")
foreach(line ${wanted})
  string(SUBSTRING "${line}" 3 -1 line)
  string(FIND "${rest}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the output, in order: ${line}")
  endif()
  string(LENGTH "${line}\n" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
