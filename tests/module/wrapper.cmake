# The wrapping library's tests. The proxy and setting tests load the library file itself (no
# module) and build fakes of the interfaces, whose base classes come from the dbwrapper library.
foreach(topic WrapperProxy WrapperSetting)
  if(TARGET module_${topic}_test)
    target_link_libraries(module_${topic}_test PRIVATE dbwrapper)
    target_compile_definitions(module_${topic}_test PRIVATE WRAPPER_LIBRARY_PATH="$<TARGET_FILE:dbwrapperwrapper>")
    add_dependencies(module_${topic}_test dbwrapperwrapper)
  endif()
endforeach()
# Through the module, the library is found on LD_LIBRARY_PATH like any host's.
if(TARGET module_WrapperModule_test)
  add_dependencies(module_WrapperModule_test dbwrapperwrapper)
endif()
