# The one place that lists the warning flags every target of the project is built with.
add_library(tarvo_warnings INTERFACE)
add_library(Tarvo::warnings ALIAS tarvo_warnings)
target_compile_options(tarvo_warnings INTERFACE -Wall -Wextra -Werror)
