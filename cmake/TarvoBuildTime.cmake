# The build time that the library's version line tells, in the compiler's __DATE__ " " __TIME__
# form ("Feb  4 2012 15:53:34"): from SOURCE_DATE_EPOCH when it is set, so that two builds of
# one source give the same bytes with any compiler (clang 14 does not read it itself).

# tarvo_build_time(OUT): OUT is that text, or empty when SOURCE_DATE_EPOCH is not set.
function(tarvo_build_time out)
    set(${out} "" PARENT_SCOPE)
    if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
        return()
    endif()
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: $ENV{SOURCE_DATE_EPOCH}")
    endif()
    # string(TIMESTAMP) takes its time from SOURCE_DATE_EPOCH; __DATE__ pads the day with a blank.
    string(TIMESTAMP month "%b" UTC)
    string(TIMESTAMP day "%d" UTC)
    string(TIMESTAMP rest "%Y %H:%M:%S" UTC)
    string(REGEX REPLACE "^0" " " day "${day}")
    set(${out} "${month} ${day} ${rest}" PARENT_SCOPE)
endfunction()
