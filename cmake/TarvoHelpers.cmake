# Small functions that add tests, benchmarks and fuzzers the same way everywhere.

# tarvo_add_test(NAME SOURCES src... [LIBS lib...] [PROPERTIES prop value...]): a GoogleTest
# executable registered with CTest; PROPERTIES are set on each of its tests.
function(tarvo_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Tarvo::warnings GTest::gtest GTest::gtest_main ${T_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${T_PROPERTIES})
endfunction()

# tarvo_add_benchmark(NAME SOURCES src... [LIBS lib...]): a Google Benchmark program, not run by CTest.
function(tarvo_add_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE Tarvo::warnings benchmark::benchmark ${B_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# tarvo_add_fuzzer(NAME SOURCES src... [LIBS lib...]): a libFuzzer target with ASan and UBSan.
function(tarvo_add_fuzzer name)
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE Tarvo::warnings ${F_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# tarvo_add_library_layer(NAME SOURCES src... [LINKS lib...]): one folder of the extension as a
# static library. Its code ends up inside the extension, so it keeps the extension's hidden
# visibility and sees only the platform interface; LINKS are the layers below it.
function(tarvo_add_library_layer name)
    cmake_parse_arguments(L "" "" "SOURCES;LINKS" ${ARGN})
    add_library(tarvo_${name} STATIC ${L_SOURCES})
    add_library(Tarvo::${name} ALIAS tarvo_${name})
    target_include_directories(tarvo_${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    target_link_libraries(tarvo_${name} PUBLIC ${L_LINKS} PRIVATE Tarvo::warnings Tarvo::strict_warnings)
    set_target_properties(tarvo_${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                   VISIBILITY_INLINES_HIDDEN ON)
    # Only the platform interface: the stand-in's extras are errors here (PlatformApi.hxx).
    target_compile_definitions(tarvo_${name} PRIVATE TARVO_EXTENSION_BUILD)
endfunction()
