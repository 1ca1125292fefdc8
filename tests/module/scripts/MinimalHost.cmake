# Runs the minimal host once on a fresh emulator database; prints only what the host printed.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(RANDOM LENGTH 16 password)
file(WRITE ${WORK}/password "${password}\n")
execute_process(COMMAND ${HOST} ${MODULE} ${CLIENT} ${WORK}/db.sqlite HOST ${WORK}/password
                        "SELECT 42 FROM DUAL"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${WORK})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "minimal host failed (${rc}): ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${out}")
