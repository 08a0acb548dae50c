# The symbol check over libraries the test compiles with the project's C compiler (test_symbol_check.cpp).
if(TARGET test_symbol_check)
  target_compile_definitions(test_symbol_check PRIVATE OCIFMGR_C_COMPILER="${CMAKE_C_COMPILER}")
endif()
