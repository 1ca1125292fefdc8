# The module exports the six C entry points and nothing else (its other symbols are hidden, so
# that a host's or another module's names never bind to its internals).
add_test(NAME module_ExportsOnlyTheSixCFunctions
  COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:dbwrapper_oracle> -DNM=${CMAKE_NM}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/environment/CheckExports.cmake)
set_tests_properties(module_ExportsOnlyTheSixCFunctions PROPERTIES LABELS module)
