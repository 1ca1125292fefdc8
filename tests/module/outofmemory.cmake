# The module when memory runs out: this binary replaces the global allocator
# (tests/support/FailingAllocator.cpp) and exports it, so that the module, loaded with dlopen,
# allocates through it too.
add_module_test(module_OutOfMemory module ${CMAKE_CURRENT_SOURCE_DIR}/outofmemory/OutOfMemory.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/../support/FailingAllocator.cpp)
target_include_directories(module_OutOfMemory PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_options(module_OutOfMemory PRIVATE -Wl,--export-dynamic-symbol=_Znwm
  -Wl,--export-dynamic-symbol=_Znam -Wl,--export-dynamic-symbol=_ZnwmRKSt9nothrow_t
  -Wl,--export-dynamic-symbol=_ZnamRKSt9nothrow_t -Wl,--export-dynamic-symbol=_ZdlPv
  -Wl,--export-dynamic-symbol=_ZdaPv -Wl,--export-dynamic-symbol=_ZdlPvm
  -Wl,--export-dynamic-symbol=_ZdaPvm -Wl,--export-dynamic-symbol=_ZdlPvRKSt9nothrow_t
  -Wl,--export-dynamic-symbol=_ZdaPvRKSt9nothrow_t)
