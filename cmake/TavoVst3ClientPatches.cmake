# Tavo_VST3 compiles a copy of JUCE 7.0.5's VST3 client, made here at
# configure time, with a few faults of that client mended. Each edit is named
# and replaces a text that must occur exactly the expected number of times;
# apart from the edits (and its line ends, made LF) the copy is the installed
# module, which stays untouched. The edits' own code lives in
# source/vst3/juce7/Vst3ClientPatches.h. docs/DEVELOPING.md ('JUCE
# internals') says what each edit mends and how to check it at an upgrade.

set(tavo_vst3_client_patches_file "${CMAKE_CURRENT_LIST_FILE}")

# Replaces `original` by `replacement` in the variable `text_var`, after
# checking that `original` occurs exactly `expected` times.
function(_tavo_vst3_client_edit text_var wrapper name expected original replacement)
    set(text "${${text_var}}")

    # Counted by what removing every occurrence takes away (the texts hold
    # semicolons, which CMake's lists would split on).
    string(REPLACE "${original}" "" without "${text}")
    string(LENGTH "${text}" with_length)
    string(LENGTH "${without}" without_length)
    string(LENGTH "${original}" original_length)
    math(EXPR count "(${with_length} - ${without_length}) / ${original_length}")

    if(NOT count EQUAL expected)
        message(FATAL_ERROR
            "${wrapper}: the edit '${name}' expects its text ${expected} time(s) and found it ${count} times:\n"
            "${original}\n"
            "This JUCE is not the 7.0.5 that ${tavo_vst3_client_patches_file} was written for: check whether "
            "the fault that edit mends is still there and update or drop the edit (see docs/DEVELOPING.md, "
            "'JUCE internals').")
    endif()

    string(REPLACE "${original}" "${replacement}" text "${text}")
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

function(tavo_patch_vst3_client)
    if(NOT JUCE_VERSION VERSION_EQUAL 7.0.5)
        message(FATAL_ERROR
            "Found JUCE ${JUCE_VERSION}: ${tavo_vst3_client_patches_file} patches the VST3 client of JUCE 7.0.5 "
            "and reaches into its internals; see docs/DEVELOPING.md, 'JUCE internals'.")
    endif()

    set(client_target juce_audio_plugin_client_VST3)
    get_target_property(module_root juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(module "${module_root}/juce_audio_plugin_client")
    set(copy "${CMAKE_BINARY_DIR}/juce-vst3-client/juce_audio_plugin_client")
    set(wrapper "${module}/VST3/juce_VST3_Wrapper.cpp")

    file(READ "${wrapper}" text)
    string(REPLACE "\r\n" "\n" text "${text}")

    # The copy holds only the edited unit; the utilities beside it are
    # included from the module itself, so that each header is one file to the
    # compiler (Clang's #pragma once goes by the file, not by its contents).
    _tavo_vst3_client_edit(text "${wrapper}" utilities-from-the-module 1
        [=[#include "../utility/juce_CheckSettingMacros.h"
#include "../utility/juce_IncludeSystemHeaders.h"
#include "../utility/juce_IncludeModuleHeaders.h"
#include "../utility/juce_WindowsHooks.h"
#include "../utility/juce_LinuxMessageThread.h"]=]
        [=[#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>
#include <juce_audio_plugin_client/utility/juce_WindowsHooks.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>]=])

    # The edits' code, included before the client's own.
    _tavo_vst3_client_edit(text "${wrapper}" include-patches 1
        [=[namespace juce
{

using namespace Steinberg;]=]
        [=[#include "vst3/juce7/Vst3ClientPatches.h"

namespace juce
{

using namespace Steinberg;]=])

    # The client keeps the host run loops of its open editors in a multiset
    # and erased a closing editor's loop by value: every registration of that
    # loop went, and the other editors the host gave the same loop got no more
    # events. Erase one registration only.
    _tavo_vst3_client_edit(text "${wrapper}" run-loop-erase-one 1
        [=[hostRunLoops.erase (runLoop);]=]
        [=[if (const auto it = hostRunLoops.find (runLoop); it != hostRunLoops.end()) hostRunLoops.erase (it);]=])

    # setComponentState told the host of the new values from inside the call;
    # a host that holds a lock around setComponentState and takes the same one
    # in restartComponent (Ardour 7.3) waits on itself for good. Tell it once
    # the call has returned, from the message thread.
    _tavo_vst3_client_edit(text "${wrapper}" values-changed-after-set-component-state 1
        [=[        if (auto* handler = getComponentHandler())
            handler->restartComponent (Vst::kParamValuesChanged);

        return Vst::EditController::setComponentState (stream);]=]
        [=[        tavoValuesChangedNotice.post();

        return Vst::EditController::setComponentState (stream);]=])

    _tavo_vst3_client_edit(text "${wrapper}" values-changed-notice-member 1
        [=[    ComponentRestarter componentRestarter { *this };]=]
        [=[    ComponentRestarter componentRestarter { *this };

    // After componentRestarter, so that it goes first.
    tavo::MessageThreadNotice tavoValuesChangedNotice { [this] { componentRestarter.restart (Vst::kParamValuesChanged); } };]=])

    # setupProcessing took any rate and block size: a rate of 0 or NaN made
    # every block after it non-finite. Refuse what the processor cannot run
    # at; the last good setup stays.
    _tavo_vst3_client_edit(text "${wrapper}" refuse-unusable-setup 1
        [=[        if (canProcessSampleSize (newSetup.symbolicSampleSize) != kResultTrue)
            return kResultFalse;
]=]
        [=[        if (canProcessSampleSize (newSetup.symbolicSampleSize) != kResultTrue)
            return kResultFalse;

        if (! tavo::acceptsProcessSetup (newSetup))
            return kResultFalse;
]=])

    # The client sized its buffers from whatever maximum block size the host
    # announced; a huge one (offline work) failed to allocate inside the
    # host's call. Prepare for a bounded size; longer blocks go in pieces.
    _tavo_vst3_client_edit(text "${wrapper}" bound-announced-block-size 1
        [=[        processSetup = newSetup;
]=]
        [=[        processSetup = newSetup;
        tavo::boundBlockSize (processSetup);
]=])

    # process copied a block longer than the announced maximum into buffers
    # sized for that maximum, past their end. Process such a block in pieces
    # of at most the announced size.
    _tavo_vst3_client_edit(text "${wrapper}" process-in-announced-pieces 1
        [=[    tresult PLUGIN_API process (Vst::ProcessData& data) override
    {
        if (pluginInstance == nullptr)
            return kResultFalse;
]=]
        [=[    tresult PLUGIN_API process (Vst::ProcessData& data) override
    {
        return tavoBlockPieces.process (data, processSetup, [this] (Vst::ProcessData& piece)
        {
            return processWithinAnnouncedSize (piece);
        });
    }

    tavo::BlockPieces tavoBlockPieces;

    tresult processWithinAnnouncedSize (Vst::ProcessData& data)
    {
        if (pluginInstance == nullptr)
            return kResultFalse;
]=])

    # The unit includes the wrapper by relative path.
    file(REMOVE_RECURSE "${copy}")
    file(COPY "${module}/juce_audio_plugin_client_VST3.cpp" DESTINATION "${copy}")
    file(WRITE "${copy}/VST3/juce_VST3_Wrapper.cpp" "${text}")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${wrapper}")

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
