/*
 * Declares C-compatible structs of fields and function pointers through which a plug-in and its
 * host call each other. The host reaches a PluginEntry, asks it for the factory named by
 * pluginFactoryId, creates a Plugin from that factory, and then looks up extension tables by the
 * ext* id strings through Plugin::getExtension and Host::getExtension. Processing passes a Process
 * that points at audio buffers and event queues; each event starts with an EventHeader. No state
 * or behaviour lives here beyond constants and two inline helpers. The static_asserts at the end
 * pin sizes and offsets on 64-bit targets, so reordering or retyping a member fails the build
 * there.
 */
#pragma once

// The parts of the CLAP 1.2 C ABI that this module speaks, declared under our
// own names. Hosts are compiled against the published headers, so every layout,
// member order, id string and constant here must stay byte-compatible with them.

#include <cstddef>
#include <cstdint>

namespace tavo::clap
{
using Id = uint32_t;
// The largest uint32_t value, 4294967295, kept apart as the id that names nothing.
constexpr Id invalidId = UINT32_MAX;
// Fixed char arrays of this size must hold the text and its terminating null, so at most 255
// characters fit.
constexpr std::size_t nameSize = 256;
// The capacity of ParamInfo::module; the same rule applies, so at most 1023 characters plus the
// null.
constexpr std::size_t pathSize = 1024;

// Three 4-byte fields, 12 bytes with no padding. Inside structs whose next member is a pointer, 4
// bytes of padding follow, which is why those pointers start at offset 16.
struct Version
{
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};

// The revision we were written against; hosts only require major >= 1.
constexpr Version abiVersion { 1, 2, 0 };

// Only major is checked: {1, 0, 0} and {2, 5, 0} pass, {0, 9, 9} fails.
inline constexpr bool isCompatible (Version v) noexcept { return v.major >= 1; }

struct Host;
struct Plugin;

//==============================================================================
struct PluginDescriptor
{
    Version clapVersion;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* version;
    const char* description;
    const char* const* features;
};

// Every function takes the Plugin itself, so an implementation finds its own object through
// pluginData, which this header never reads.
struct Plugin
{
    const PluginDescriptor* desc;
    void* pluginData;
    bool (*init) (const Plugin*);
    void (*destroy) (const Plugin*);
    bool (*activate) (const Plugin*, double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void (*deactivate) (const Plugin*);
    bool (*startProcessing) (const Plugin*);
    void (*stopProcessing) (const Plugin*);
    void (*reset) (const Plugin*);
    // The elaborated `struct Process` names the type before its definition further down; a pointer
    // parameter needs no complete type.
    int32_t (*process) (const Plugin*, const struct Process*);
    // Returns the table for the given extension id string, or null when that id isn't served.
    const void* (*getExtension) (const Plugin*, const char* id);
    void (*onMainThread) (const Plugin*);
};

// The host's side of the pairing; hostData plays the same opaque role that pluginData plays in
// Plugin.
struct Host
{
    Version clapVersion;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*getExtension) (const Host*, const char* id);
    void (*requestRestart) (const Host*);
    void (*requestProcess) (const Host*);
    void (*requestCallback) (const Host*);
};

// The host's extension with the given id, or null; a host may leave
// getExtension out.
template <typename Extension>
const Extension* hostExtension (const Host& host, const char* id)
{
    // Checks for a missing getExtension before calling it, then casts the untyped result. For
    // example, hostExtension<HostState> (host, extState) yields the host's HostState table, or
    // null. The caller must pair each id with its matching struct, because the cast does not
    // check.
    return host.getExtension != nullptr ? static_cast<const Extension*> (host.getExtension (&host, id)) : nullptr;
}

struct PluginFactory
{
    uint32_t (*getPluginCount) (const PluginFactory*);
    const PluginDescriptor* (*getPluginDescriptor) (const PluginFactory*, uint32_t index);
    const Plugin* (*createPlugin) (const PluginFactory*, const Host*, const char* pluginId);
};

// The first table a host reaches: init receives the plug-in's path, getFactory takes a factory id
// such as pluginFactoryId, and deinit follows.
struct PluginEntry
{
    Version clapVersion;
    bool (*init) (const char* pluginPath);
    void (*deinit)();
    const void* (*getFactory) (const char* factoryId);
};

constexpr const char* pluginFactoryId = "clap.plugin-factory";

//==============================================================================
// Events
struct EventHeader
{
    uint32_t size;
    uint32_t time;
    uint16_t spaceId;
    uint16_t type;
    uint32_t flags;
};

constexpr uint16_t coreEventSpace = 0;

// Bits meant to be combined with |, so eventIsLive | eventDontRecord is 3.
enum EventFlags : uint32_t
{
    eventIsLive = 1u << 0,
    eventDontRecord = 1u << 1,
};

// The underlying uint16_t matches the width of EventHeader::type.
enum EventType : uint16_t
{
    eventNoteOn = 0,
    eventNoteOff = 1,
    eventNoteChoke = 2,
    eventNoteEnd = 3,
    eventNoteExpression = 4,
    eventParamValue = 5,
    eventParamMod = 6,
    eventParamGestureBegin = 7,
    eventParamGestureEnd = 8,
    eventTransport = 9,
    eventMidi = 10,
    eventMidiSysex = 11,
    eventMidi2 = 12,
};

// Offsets fixed by the asserts: paramId at 16, then 4 padding bytes so that the 8-byte cookie sits
// at 24; noteId at 32; portIndex, channel and key at 36, 38 and 40; then 6 padding bytes, so value
// starts at 48, for 56 bytes in all.
struct ParamValueEvent
{
    EventHeader header;
    Id paramId;
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double value;
};

// Same layout as ParamValueEvent, with amount in value's place at offset 48.
struct ParamModEvent
{
    EventHeader header;
    Id paramId;
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double amount;
};

// 16 header bytes plus the 4-byte id, 20 bytes in all; every member is 4-byte aligned, so there is
// no trailing padding.
struct ParamGestureEvent
{
    EventHeader header;
    Id paramId;
};

// ctx travels with the table and is handed back on every call; get takes an index from 0 to size()
// - 1.
struct InputEvents
{
    void* ctx;
    uint32_t (*size) (const InputEvents*);
    const EventHeader* (*get) (const InputEvents*, uint32_t index);
};

// tryPush returns whether the event was taken.
struct OutputEvents
{
    void* ctx;
    bool (*tryPush) (const OutputEvents*, const EventHeader*);
};

//==============================================================================
// Processing
struct AudioBuffer
{
    float** data32;
    double** data64;
    uint32_t channelCount;
    uint32_t latency;
    uint64_t constantMask;
};

// Only ever held through a pointer in Process, so it never needs a definition.
struct EventTransport; // read by nobody here

// framesCount is 4 bytes at offset 8, followed by 4 padding bytes so that transport aligns to 16;
// the whole struct is 64 bytes.
struct Process
{
    int64_t steadyTime;
    uint32_t framesCount;
    const EventTransport* transport;
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    uint32_t audioInputsCount;
    uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

// Explicit int32_t values, because process() returns a plain int32_t.
enum ProcessStatus : int32_t
{
    processError = 0,
    processContinue = 1,
    processContinueIfNotQuiet = 2,
    processTail = 3,
    processSleep = 4,
};

//==============================================================================
// Streams
struct IStream
{
    void* ctx;
    int64_t (*read) (const IStream*, void* buffer, uint64_t size);
};

// The write-side twin of IStream, with the same ctx-plus-function layout and the same 16 bytes.
struct OStream
{
    void* ctx;
    int64_t (*write) (const OStream*, const void* buffer, uint64_t size);
};

//==============================================================================
// Extensions
constexpr const char* extAudioPorts = "clap.audio-ports";
constexpr const char* extNotePorts = "clap.note-ports";
constexpr const char* extParams = "clap.params";
constexpr const char* extState = "clap.state";
constexpr const char* extLatency = "clap.latency";
constexpr const char* extTail = "clap.tail";
constexpr const char* extRender = "clap.render";
constexpr const char* extTrackInfo = "clap.track-info/1";
constexpr const char* extTrackInfoDraft = "clap.track-info.draft/1";
constexpr const char* extTimerSupport = "clap.timer-support";
constexpr const char* extPosixFdSupport = "clap.posix-fd-support";
constexpr const char* extGui = "clap.gui";
constexpr const char* extThreadCheck = "clap.thread-check";

// audio ports
enum AudioPortFlags : uint32_t
{
    audioPortIsMain = 1u << 0,
    audioPortSupports64Bits = 1u << 1,
    audioPortPrefers64Bits = 1u << 2,
    audioPortRequiresCommonSampleSize = 1u << 3,
};

// Values for AudioPortInfo::portType.
constexpr const char* portMono = "mono";
constexpr const char* portStereo = "stereo";

// name spans bytes 4 to 259, flags is at 260 and channelCount at 264, then 4 padding bytes put
// portType at 272 and inPlacePair at 280, padded out to 288.
struct AudioPortInfo
{
    Id id;
    char name[nameSize];
    uint32_t flags;
    uint32_t channelCount;
    const char* portType;
    Id inPlacePair;
};

struct PluginAudioPorts
{
    uint32_t (*count) (const Plugin*, bool isInput);
    bool (*get) (const Plugin*, uint32_t index, bool isInput, AudioPortInfo* info);
};

// note ports
struct NotePortInfo
{
    // Only 4-byte fields and chars: 12 bytes of ids, then the name, 268 bytes with no padding.
    Id id;
    uint32_t supportedDialects;
    uint32_t preferredDialect;
    char name[nameSize];
};

struct PluginNotePorts
{
    uint32_t (*count) (const Plugin*, bool isInput);
    bool (*get) (const Plugin*, uint32_t index, bool isInput, NotePortInfo* info);
};

// params
enum ParamInfoFlags : uint32_t
{
    paramIsStepped = 1u << 0,
    paramIsPeriodic = 1u << 1,
    paramIsHidden = 1u << 2,
    paramIsReadonly = 1u << 3,
    paramIsBypass = 1u << 4,
    paramIsAutomatable = 1u << 5,
    paramIsAutomatablePerNoteId = 1u << 6,
    paramIsAutomatablePerKey = 1u << 7,
    paramIsAutomatablePerChannel = 1u << 8,
    paramIsAutomatablePerPort = 1u << 9,
    paramIsModulatable = 1u << 10,
    paramIsModulatablePerNoteId = 1u << 11,
    paramIsModulatablePerKey = 1u << 12,
    paramIsModulatablePerChannel = 1u << 13,
    paramIsModulatablePerPort = 1u << 14,
    paramRequiresProcess = 1u << 15,
    paramIsEnum = 1u << 16,
};

// id and flags fill bytes 0 to 7, cookie sits at 8, name spans 16 to 271 and module spans 272 to
// 1295, then the three doubles at 1296, 1304 and 1312, for 1320 bytes in all.
struct ParamInfo
{
    Id id;
    uint32_t flags;
    void* cookie;
    char name[nameSize];
    char module[pathSize];
    double minValue;
    double maxValue;
    double defaultValue;
};

struct PluginParams
{
    uint32_t (*count) (const Plugin*);
    bool (*getInfo) (const Plugin*, uint32_t paramIndex, ParamInfo* info);
    bool (*getValue) (const Plugin*, Id paramId, double* value);
    // capacity is the size of buffer in bytes, which bounds the text written.
    bool (*valueToText) (const Plugin*, Id paramId, double value, char* buffer, uint32_t capacity);
    bool (*textToValue) (const Plugin*, Id paramId, const char* text, double* value);
    void (*flush) (const Plugin*, const InputEvents* in, const OutputEvents* out);
};

// Bits combined with | in a single rescan call, for example paramRescanValues | paramRescanText is
// 3.
enum ParamRescanFlags : uint32_t
{
    paramRescanValues = 1u << 0,
    paramRescanText = 1u << 1,
    paramRescanInfo = 1u << 2,
    paramRescanAll = 1u << 3,
};

enum ParamClearFlags : uint32_t
{
    paramClearAll = 1u << 0,
    paramClearAutomations = 1u << 1,
    paramClearModulations = 1u << 2,
};

struct HostParams
{
    void (*rescan) (const Host*, uint32_t flags);
    void (*clear) (const Host*, Id paramId, uint32_t flags);
    void (*requestFlush) (const Host*);
};

// state
struct PluginState
{
    bool (*save) (const Plugin*, const OStream*);
    bool (*load) (const Plugin*, const IStream*);
};

// The host side of "clap.state": the plug-in's state changed without a
// parameter change, so the project needs saving. Main thread only.
struct HostState
{
    // Takes only the host pointer; nothing about what changed is passed.
    void (*markDirty) (const Host*);
};

// latency and tail
struct PluginLatency
{
    uint32_t (*get) (const Plugin*);
};

struct PluginTail
{
    uint32_t (*get) (const Plugin*);
};

// render
enum RenderMode : int32_t
{
    renderRealtime = 0,
    renderOffline = 1,
};

struct PluginRender
{
    bool (*hasHardRealtimeRequirement) (const Plugin*);
    bool (*set) (const Plugin*, int32_t mode);
};

// track info
enum TrackInfoFlags : uint64_t
{
    // Only bits 0 to 5 are used, so shifting a 32-bit 1u still fits; the enum itself is 64 bits
    // wide, matching TrackInfo::flags.
    trackInfoHasName = 1u << 0,
    trackInfoHasColor = 1u << 1,
    trackInfoHasAudioChannel = 1u << 2,
    trackIsReturnTrack = 1u << 3,
    trackIsBus = 1u << 4,
    trackIsMaster = 1u << 5,
};

// Four bytes in the order alpha, red, green, blue; it sits at offset 264 in TrackInfo.
struct Color
{
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// flags at 0, name from 8 to 263, color at 264, audioChannelCount at 268, and audioPortType at
// 272, for 280 bytes.
struct TrackInfo
{
    uint64_t flags;
    char name[nameSize];
    Color color;
    int32_t audioChannelCount;
    const char* audioPortType;
};

struct PluginTrackInfo
{
    void (*changed) (const Plugin*);
};

struct HostTrackInfo
{
    bool (*get) (const Host*, TrackInfo* info);
};

// timer support
struct PluginTimerSupport
{
    void (*onTimer) (const Plugin*, Id timerId);
};

struct HostTimerSupport
{
    // On success the new timer's id is written through timerId, and that id is later passed to
    // onTimer and unregisterTimer.
    bool (*registerTimer) (const Host*, uint32_t periodMs, Id* timerId);
    bool (*unregisterTimer) (const Host*, Id timerId);
};

// posix fd support
enum PosixFdFlags : uint32_t
{
    // A bitmask passed to registerFd and modifyFd and reported back to onFd.
    fdRead = 1u << 0,
    fdWrite = 1u << 1,
    fdError = 1u << 2,
};

struct PluginPosixFdSupport
{
    void (*onFd) (const Plugin*, int fd, uint32_t flags);
};

struct HostPosixFdSupport
{
    bool (*registerFd) (const Host*, int fd, uint32_t flags);
    bool (*modifyFd) (const Host*, int fd, uint32_t flags);
    bool (*unregisterFd) (const Host*, int fd);
};

// gui
constexpr const char* windowApiX11 = "x11";
constexpr const char* windowApiWin32 = "win32";

// The one window API each build embeds its editor with.
#if defined(_WIN32)
constexpr const char* nativeWindowApi = windowApiWin32;
#else
// Every build without _WIN32 takes the X11 string, and nativeParentOf reads the x11 member to
// match.
constexpr const char* nativeWindowApi = windowApiX11;
#endif

// The union puts every handle at offset 8, and only the member that matches api holds a meaningful
// value. The struct is 16 bytes on the asserted targets, because the pointer members set the
// union's size even where unsigned long is 4 bytes.
struct Window
{
    const char* api;
    union
    {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

// The parent handle of a window of nativeWindowApi.
inline void* nativeParentOf (const Window& window) noexcept
{
#if defined(_WIN32)
    return window.win32;
#else
    // An X11 window is an integer handle, so it is widened through uintptr_t into a pointer,
    // giving callers a void* as on Windows.
    return reinterpret_cast<void*> (static_cast<uintptr_t> (window.x11));
#endif
}

// The three bools take bytes 0 to 2, then one padding byte aligns aspectRatioWidth to 4, for 12
// bytes.
struct GuiResizeHints
{
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    uint32_t aspectRatioWidth;
    uint32_t aspectRatioHeight;
};

struct PluginGui
{
    bool (*isApiSupported) (const Plugin*, const char* api, bool isFloating);
    bool (*getPreferredApi) (const Plugin*, const char** api, bool* isFloating);
    bool (*create) (const Plugin*, const char* api, bool isFloating);
    void (*destroy) (const Plugin*);
    bool (*setScale) (const Plugin*, double scale);
    bool (*getSize) (const Plugin*, uint32_t* width, uint32_t* height);
    bool (*canResize) (const Plugin*);
    bool (*getResizeHints) (const Plugin*, GuiResizeHints* hints);
    bool (*adjustSize) (const Plugin*, uint32_t* width, uint32_t* height);
    bool (*setSize) (const Plugin*, uint32_t width, uint32_t height);
    // Receives the host's Window, whose handle nativeParentOf extracts for this build's API.
    bool (*setParent) (const Plugin*, const Window* window);
    bool (*setTransient) (const Plugin*, const Window* window);
    void (*suggestTitle) (const Plugin*, const char* title);
    bool (*show) (const Plugin*);
    bool (*hide) (const Plugin*);
};

struct HostGui
{
    void (*resizeHintsChanged) (const Host*);
    bool (*requestResize) (const Host*, uint32_t width, uint32_t height);
    bool (*requestShow) (const Host*);
    bool (*requestHide) (const Host*);
    void (*closed) (const Host*, bool wasDestroyed);
};

// thread check
struct HostThreadCheck
{
    bool (*isMainThread) (const Host*);
    bool (*isAudioThread) (const Host*);
};

//==============================================================================
// Layouts as the published headers give them on x86_64 (LP64).
#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
static_assert (sizeof (Version) == 12);
// Version's 12 bytes are padded to 16 before the first pointer, which is why init sits at 16. Four
// 8-byte slots from there end at 40.
static_assert (sizeof (PluginEntry) == 40 && offsetof (PluginEntry, init) == 16);
static_assert (sizeof (PluginDescriptor) == 88 && offsetof (PluginDescriptor, id) == 16
               && offsetof (PluginDescriptor, features) == 80);
// Twelve 8-byte members give 96 bytes; process is the tenth, at 72.
static_assert (sizeof (Plugin) == 96 && offsetof (Plugin, process) == 72 && offsetof (Plugin, onMainThread) == 88);
// clapVersion takes 12 bytes plus 4 padding, then nine pointers follow from 16, ending at 88.
static_assert (sizeof (Host) == 88 && offsetof (Host, hostData) == 16 && offsetof (Host, getExtension) == 56
               && offsetof (Host, requestCallback) == 80);
static_assert (sizeof (PluginFactory) == 24);
static_assert (sizeof (HostState) == sizeof (void*));
static_assert (sizeof (EventHeader) == 16 && offsetof (EventHeader, spaceId) == 8 && offsetof (EventHeader, flags) == 12);
static_assert (sizeof (ParamValueEvent) == 56 && offsetof (ParamValueEvent, paramId) == 16
               && offsetof (ParamValueEvent, cookie) == 24 && offsetof (ParamValueEvent, noteId) == 32
               && offsetof (ParamValueEvent, portIndex) == 36 && offsetof (ParamValueEvent, key) == 40
               && offsetof (ParamValueEvent, value) == 48);
static_assert (sizeof (ParamModEvent) == 56 && offsetof (ParamModEvent, amount) == 48);
static_assert (sizeof (ParamGestureEvent) == 20 && offsetof (ParamGestureEvent, paramId) == 16);
static_assert (sizeof (InputEvents) == 24 && sizeof (OutputEvents) == 16);
static_assert (sizeof (AudioBuffer) == 32 && offsetof (AudioBuffer, channelCount) == 16
               && offsetof (AudioBuffer, constantMask) == 24);
static_assert (sizeof (Process) == 64 && offsetof (Process, framesCount) == 8 && offsetof (Process, transport) == 16
               && offsetof (Process, audioInputs) == 24 && offsetof (Process, audioOutputs) == 32
               && offsetof (Process, audioInputsCount) == 40 && offsetof (Process, audioOutputsCount) == 44
               && offsetof (Process, inEvents) == 48 && offsetof (Process, outEvents) == 56);
static_assert (sizeof (IStream) == 16 && sizeof (OStream) == 16);
static_assert (sizeof (AudioPortInfo) == 288 && offsetof (AudioPortInfo, flags) == 260
               && offsetof (AudioPortInfo, channelCount) == 264 && offsetof (AudioPortInfo, portType) == 272
               && offsetof (AudioPortInfo, inPlacePair) == 280);
static_assert (sizeof (NotePortInfo) == 268 && offsetof (NotePortInfo, name) == 12);
static_assert (sizeof (ParamInfo) == 1320 && offsetof (ParamInfo, cookie) == 8 && offsetof (ParamInfo, name) == 16
               && offsetof (ParamInfo, module) == 272 && offsetof (ParamInfo, minValue) == 1296
               && offsetof (ParamInfo, defaultValue) == 1312);
static_assert (sizeof (PluginParams) == 48 && sizeof (HostParams) == 24);
static_assert (sizeof (TrackInfo) == 280 && offsetof (TrackInfo, name) == 8 && offsetof (TrackInfo, color) == 264
               && offsetof (TrackInfo, audioChannelCount) == 268 && offsetof (TrackInfo, audioPortType) == 272);
static_assert (sizeof (Window) == 16 && offsetof (Window, x11) == 8);
static_assert (sizeof (GuiResizeHints) == 12 && offsetof (GuiResizeHints, aspectRatioWidth) == 4
               && offsetof (GuiResizeHints, aspectRatioHeight) == 8);
// Fifteen and five function pointers respectively, with nothing else between them.
static_assert (sizeof (PluginGui) == 15 * sizeof (void*) && sizeof (HostGui) == 5 * sizeof (void*));
// Many sizes above count bools as one byte each, GuiResizeHints among them.
static_assert (sizeof (bool) == 1);
#endif
} // namespace tavo::clap
