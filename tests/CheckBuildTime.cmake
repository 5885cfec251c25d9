# The version line's build time from SOURCE_DATE_EPOCH, against what g++ makes of the same
# epochs for __DATE__ " " __TIME__. Usage: cmake -DMODULE=cmake/TarvoBuildTime.cmake -P ...
include(${MODULE})

set(rows
    # a one-digit day is padded with a blank, as __DATE__ does
    "1328370814|Feb  4 2012 15:53:34"
    "1330098814|Feb 24 2012 15:53:34"
    # the last second of a year, and the first moments of the epoch and of a year
    "1703980799|Dec 30 2023 23:59:59"
    "0|Jan  1 1970 00:00:00"
    "1767225600|Jan  1 2026 00:00:00")
set(failed FALSE)
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 epoch)
    list(GET row 1 expected)
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    tarvo_build_time(got)
    if(NOT got STREQUAL expected)
        message(SEND_ERROR "SOURCE_DATE_EPOCH=${epoch}: \"${got}\" instead of \"${expected}\"")
        set(failed TRUE)
    endif()
endforeach()

# Without it the compiler's own date and time are used.
unset(ENV{SOURCE_DATE_EPOCH})
tarvo_build_time(got)
if(NOT got STREQUAL "")
    message(SEND_ERROR "without SOURCE_DATE_EPOCH: \"${got}\" instead of nothing")
    set(failed TRUE)
endif()
if(NOT failed)
    message("tarvo_build_time: all rows as expected")
endif()
