# What the Windows build (cmake/MinGW-w64.cmake) adds to the shared code and
# the modules: the image codecs that Debian's JUCE leaves out, GDI text, and a
# version resource in each module.

# Static archives from TAVO_WINDOWS_DEPS and the MinGW sysroot; png needs zlib,
# so it comes first.
find_path(TAVO_PNG_INCLUDE_DIR png.h REQUIRED)
find_path(TAVO_JPEG_INCLUDE_DIR jpeglib.h REQUIRED)
find_library(TAVO_PNG_LIBRARY NAMES png16 png REQUIRED)
find_library(TAVO_JPEG_LIBRARY NAMES jpeg REQUIRED)
find_library(TAVO_ZLIB_LIBRARY NAMES z zlib REQUIRED)

add_library(tavo_windows_image_libs INTERFACE)
target_include_directories(tavo_windows_image_libs INTERFACE ${TAVO_PNG_INCLUDE_DIR} ${TAVO_JPEG_INCLUDE_DIR})
target_link_libraries(tavo_windows_image_libs INTERFACE ${TAVO_PNG_LIBRARY} ${TAVO_JPEG_LIBRARY} ${TAVO_ZLIB_LIBRARY})

# MinGW's Direct2D and DirectWrite headers lack what JUCE 7's renderer needs:
# text goes through GDI. The big-object format holds JUCE's larger units.
add_library(tavo_windows_juce_config INTERFACE)
target_compile_definitions(tavo_windows_juce_config INTERFACE JUCE_USE_DIRECTWRITE=0)
target_compile_options(tavo_windows_juce_config INTERFACE -Wa,-mbig-obj)
target_link_libraries(tavo_windows_juce_config INTERFACE tavo_windows_image_libs)

# expat is linked static (built by scripts/build-windows.sh): no dllimport.
target_compile_definitions(tavo_windows_juce_config INTERFACE XML_STATIC)

# A VERSIONINFO resource with the company, product and version of the project.
function(tavo_add_version_resource target original_filename)
    set(TAVO_RC_ORIGINAL_FILENAME "${original_filename}")
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/TavoVersion.rc.in" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
endfunction()
