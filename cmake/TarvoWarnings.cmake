# The one place that lists the warning flags: every target of the project is built with
# Tarvo::warnings, the library (extension and platform stand-in) with Tarvo::strict_warnings too.
add_library(tarvo_warnings INTERFACE)
add_library(Tarvo::warnings ALIAS tarvo_warnings)
target_compile_options(tarvo_warnings INTERFACE -Wall -Wextra -Werror)

# Conversions that may lose bits or signs, shadowed names, hidden virtuals and C casts are errors
# in the library, whose words go bit for bit to the board.
add_library(tarvo_strict_warnings INTERFACE)
add_library(Tarvo::strict_warnings ALIAS tarvo_strict_warnings)
target_compile_options(tarvo_strict_warnings INTERFACE
    -Wconversion -Wsign-conversion -Wshadow -Woverloaded-virtual -Wold-style-cast
    $<$<CXX_COMPILER_ID:Clang>:-Wshorten-64-to-32 -Wimplicit-int-conversion -Wshadow-all>)
