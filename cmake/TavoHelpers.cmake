# Lets a plain executable or library use the shared code: the same JUCE
# module configuration (include paths and definitions) and the libraries the
# JUCE modules need on Linux (on Windows the shared code carries them).
function(tavo_link_shared_code target)
    target_link_libraries(${target} PRIVATE Tavo $<TARGET_NAME_IF_EXISTS:juce::pkgconfig_JUCE_IMG_LINUX_DEPS>)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Tavo,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Tavo,COMPILE_DEFINITIONS>)
endfunction()

# A test program driven by ctest; GUI tests set the label "gui" and run under
# Xvfb. SERIAL: its tests run alone (they move the pointer or need the focus).
function(tavo_add_test name)
    cmake_parse_arguments(T "SERIAL" "" "SOURCES;LABELS;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    tavo_link_shared_code(${name})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
    # Listing the tests starts the program; under a sanitizer on a loaded
    # machine that can take longer than CMake's default of 5 s.
    if(T_SERIAL)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
                             PROPERTIES LABELS "${T_LABELS}" RUN_SERIAL TRUE)
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
                             PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()
