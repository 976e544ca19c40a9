# tavo_add_vst3_host_library(name module_path): Vst3Host.cpp on a JUCE build
# of its own with VST3 hosting, for test programs that load the built module
# at module_path. Programs that link it use its JUCE build (same include paths
# and module definitions, no second copy of the modules).
function(tavo_add_vst3_host_library name module_path)
    add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/tests/vst3/Vst3Host.cpp)
    target_compile_definitions(${name}
        PUBLIC
            JUCE_PLUGINHOST_VST3=1
            JUCE_MODAL_LOOPS_PERMITTED=1
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_USE_FLAC=0
            JUCE_USE_OGGVORBIS=0
        PRIVATE
            TAVO_VST3_MODULE_PATH="${module_path}")
    target_link_libraries(${name}
        PRIVATE juce::juce_audio_processors
        PUBLIC juce::juce_recommended_config_flags)
    target_include_directories(${name} INTERFACE
        $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>
        ${PROJECT_SOURCE_DIR}/tests/vst3)
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    add_dependencies(${name} Tavo_VST3)
endfunction()
