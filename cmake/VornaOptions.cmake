# Compile settings shared by the engine, the game, the tools and the tests.
add_library(vorna_options INTERFACE)
target_compile_options(vorna_options INTERFACE
  -Wall -Wextra
  # Engine text is Shift-JIS: literals in the UTF-8 sources become Shift-JIS bytes. Only GCC can do this;
  # the clang fuzz build keeps UTF-8 literals, which changes log texts but no parsing.
  $<$<CXX_COMPILER_ID:GNU>:-finput-charset=UTF-8 -fexec-charset=CP932>)
if(VORNA_SANITIZE)
  target_compile_options(vorna_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
  target_link_options(vorna_options INTERFACE -fsanitize=address,undefined)
endif()
if(VORNA_THREAD_SANITIZE)
  target_compile_options(vorna_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(vorna_options INTERFACE -fsanitize=thread)
endif()
if(VORNA_FUZZ)
  target_compile_options(vorna_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(vorna_options INTERFACE -fsanitize=address,undefined)
endif()
