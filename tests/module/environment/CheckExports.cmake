# cmake -DMODULE=<file> -DNM=<nm> -P CheckExports.cmake: fails unless the dynamic symbols that
# the module defines are exactly the six C entry points.
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${MODULE}: ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(defined)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    list(APPEND defined "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT defined)
set(expected CreateDatabase CreateDatabaseWrapper CreateSQLGenerator CreateSQLGeneratorWrapper
             InitializeDBEnvironment TerminateDBEnvironment)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "the module defines the dynamic symbols\n  ${defined}\nbut should define only\n  ${expected}")
endif()
