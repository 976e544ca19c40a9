// The VST3 SDK's interface ids and FUnknown support, from the copy JUCE
// ships, for the raw host (JUCE compiles them into its own builds only).
#include <pluginterfaces/base/funknown.cpp>
#include <pluginterfaces/base/coreiids.cpp>
#include <public.sdk/source/vst/vstinitiids.cpp>
