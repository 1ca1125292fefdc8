# The generator's base-class test links the dialect-free builders into itself, to run them under a
# stand-in dialect; every other generator test reaches them through the module only.
target_link_libraries(module_GeneratorBase_test PRIVATE dbwrapper)
# The wrapping test loads the wrapping library beside the module.
if(TARGET dbwrapperwrapper)
  add_dependencies(module_GeneratorWrapping_test dbwrapperwrapper)
endif()
