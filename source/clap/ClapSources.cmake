# The wrapper's sources, shared by the module and by tests that run the
# wrapper inside their own program (sanitizer builds have no module).
set(TAVO_CLAP_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TAVO_CLAP_WRAPPER_SOURCES
    ${TAVO_CLAP_SOURCE_DIR}/ClapEntry.cpp
    ${TAVO_CLAP_SOURCE_DIR}/ClapPlugin.cpp
    ${TAVO_CLAP_SOURCE_DIR}/EmbeddedEditor.cpp
    ${TAVO_CLAP_SOURCE_DIR}/ParameterTable.cpp
    ${TAVO_CLAP_SOURCE_DIR}/StateStreams.cpp
    ${TAVO_CLAP_SOURCE_DIR}/juce7/HostEventLoop.cpp
    ${TAVO_CLAP_SOURCE_DIR}/juce7/WindowsHooks.cpp)
