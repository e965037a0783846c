# INPUT gzipped into OUTPUT at the highest level and without a name or time stamp, as Debian
# wants its documentation (cmake -P, or included with INPUT and OUTPUT set).
find_program(KESTREL_GZIP gzip REQUIRED)
execute_process(COMMAND "${KESTREL_GZIP}" -9 -n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${INPUT}")
endif()
