# Runs RUNNER on FILES (a list) and passes when it exits non-zero and its
# output matches PATTERN.
execute_process(COMMAND ${RUNNER} ${FILES} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "vantory-script passed a file that fails on purpose")
endif()
if(NOT out MATCHES "${PATTERN}")
  message(FATAL_ERROR "the output does not match: ${PATTERN}")
endif()
