# The compile options of the program, the same for the native and the web build.

# The money arithmetic depends on every operation being rounded exactly as written:
# no contraction into fused multiply-adds, no value-changing optimisations.
add_compile_options(-ffp-contract=off -fno-fast-math)
add_compile_options(-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion)
option(WARNINGS_AS_ERRORS "Fail the build on any compiler warning" OFF)
if(WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
