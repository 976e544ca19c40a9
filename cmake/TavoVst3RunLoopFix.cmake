# JUCE 7.0.5's VST3 client keeps the host run loops of its open editors in a
# multiset and, when one editor closes, erases its run loop by value: every
# registration of that loop goes, so the other editors that the host gave the
# same loop get no more events. Tavo_VST3 compiles a copy of the client, made
# here at configure time, in which that call erases one registration only;
# apart from that call (and its line ends) the copy is the installed module.

function(tavo_fix_vst3_run_loop_erase)
    if(NOT JUCE_VERSION VERSION_EQUAL 7.0.5)
        message(FATAL_ERROR
            "Found JUCE ${JUCE_VERSION}: cmake/TavoVst3RunLoopFix.cmake patches the VST3 client of JUCE 7.0.5 "
            "and reaches into its internals; see docs/DEVELOPING.md, 'JUCE internals'.")
    endif()

    set(client_target juce_audio_plugin_client_VST3)
    get_target_property(module_root juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(module "${module_root}/juce_audio_plugin_client")
    set(copy "${CMAKE_BINARY_DIR}/juce-vst3-client/juce_audio_plugin_client")
    set(wrapper "VST3/juce_VST3_Wrapper.cpp")

    set(original "hostRunLoops.erase (runLoop);")
    set(replacement "if (const auto it = hostRunLoops.find (runLoop); it != hostRunLoops.end()) hostRunLoops.erase (it);")

    # Counted by what removing every occurrence takes away (the text holds
    # semicolons, which CMake's lists would split on).
    file(READ "${module}/${wrapper}" text)
    string(REPLACE "${original}" "" without "${text}")
    string(LENGTH "${text}" with_length)
    string(LENGTH "${without}" without_length)
    string(LENGTH "${original}" original_length)
    math(EXPR count "(${with_length} - ${without_length}) / ${original_length}")

    if(NOT count EQUAL 1)
        message(FATAL_ERROR
            "${module}/${wrapper}: expected the call '${original}' exactly once, found it ${count} times. "
            "This JUCE is not the 7.0.5 that cmake/TavoVst3RunLoopFix.cmake was written for: check whether "
            "closing one of two editors that share a host run loop still stops the other, and update or "
            "drop the fix (see docs/DEVELOPING.md, 'JUCE internals').")
    endif()

    # The wrapper includes its neighbours by relative path: copy the unit, its
    # directory and the utilities beside it.
    file(REMOVE_RECURSE "${copy}")
    file(COPY "${module}/VST3" "${module}/utility" DESTINATION "${copy}")
    file(COPY "${module}/juce_audio_plugin_client_VST3.cpp" DESTINATION "${copy}")

    string(REPLACE "${original}" "${replacement}" text "${text}")
    file(WRITE "${copy}/${wrapper}" "${text}")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${module}/${wrapper}")

    # Only the VST3 module links the client's sources: swap its unit for the copy.
    get_target_property(sources ${client_target} INTERFACE_SOURCES)
    list(FIND sources "${module}/juce_audio_plugin_client_VST3.cpp" at)

    if(at EQUAL -1)
        message(FATAL_ERROR "${client_target} does not compile ${module}/juce_audio_plugin_client_VST3.cpp")
    endif()

    list(REMOVE_AT sources ${at})
    list(APPEND sources "${copy}/juce_audio_plugin_client_VST3.cpp")
    set_property(TARGET ${client_target} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()
