# Every target of ours builds with the same strict warnings, as errors.
add_library(changecam_warnings INTERFACE)
target_compile_options(changecam_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Werror)
