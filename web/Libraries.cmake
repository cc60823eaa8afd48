# The browser build (Emscripten): its compiler settings, and zlib, libpng and giflib compiled from
# Debian's sources (tools/web-sources fetches them) as the targets ZLIB::ZLIB, PNG::PNG and GIF::GIF
# that the layers link.

# Exceptions end a run (every way out is thrown): WebAssembly's own, which cost nothing until
# one is thrown.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# WebAssembly's bulk memory (memcpy and memset as single instructions), conversions of doubles
# to integers that do not trap, and sign extension: every browser of the last years has them.
add_compile_options(-mbulk-memory -mnontrapping-fptoint -msign-ext)
add_link_options(-mbulk-memory -mnontrapping-fptoint -msign-ext)
# Optimised across the libraries at link time, as the native Release build is (there through
# CMake's IPO switch, which this build leaves off): the interpreter's hot path crosses them.
# 5 to 15 % faster in Chromium on three of the four interpreter workloads timed.
add_compile_options(-flto)
add_link_options(-flto)
# The pieces of C++20 its library lacks, before every C++ source.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-include${PROJECT_SOURCE_DIR}/web/LibraryGaps.h>")

execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/web-sources
  OUTPUT_VARIABLE web_sources OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tools/web-sources could not fetch the zlib, libpng and giflib sources")
endif()
set(zlib_dir ${web_sources}/zlib)
set(png_dir ${web_sources}/libpng)

add_library(web_zlib STATIC
  ${zlib_dir}/adler32.c ${zlib_dir}/compress.c ${zlib_dir}/crc32.c ${zlib_dir}/deflate.c
  ${zlib_dir}/gzclose.c ${zlib_dir}/gzlib.c ${zlib_dir}/gzread.c ${zlib_dir}/gzwrite.c
  ${zlib_dir}/infback.c ${zlib_dir}/inffast.c ${zlib_dir}/inflate.c ${zlib_dir}/inftrees.c
  ${zlib_dir}/trees.c ${zlib_dir}/uncompr.c ${zlib_dir}/zutil.c)
target_include_directories(web_zlib SYSTEM PUBLIC ${zlib_dir})
target_compile_definitions(web_zlib PRIVATE HAVE_UNISTD_H)
target_compile_options(web_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS web_zlib)

# libpng's configuration header as its release ships it.
set(png_config ${CMAKE_CURRENT_BINARY_DIR}/web-png)
configure_file(${png_dir}/scripts/pnglibconf.h.prebuilt ${png_config}/pnglibconf.h COPYONLY)
add_library(web_png STATIC
  ${png_dir}/png.c ${png_dir}/pngerror.c ${png_dir}/pngget.c ${png_dir}/pngmem.c
  ${png_dir}/pngpread.c ${png_dir}/pngread.c ${png_dir}/pngrio.c ${png_dir}/pngrtran.c
  ${png_dir}/pngrutil.c ${png_dir}/pngset.c ${png_dir}/pngtrans.c ${png_dir}/pngwio.c
  ${png_dir}/pngwrite.c ${png_dir}/pngwtran.c ${png_dir}/pngwutil.c)
target_include_directories(web_png SYSTEM PUBLIC ${png_dir} ${png_config})
target_compile_options(web_png PRIVATE -w)
target_link_libraries(web_png PUBLIC web_zlib)
add_library(PNG::PNG ALIAS web_png)

# giflib, which the recordings (host/gif) write with.
set(gif_dir ${web_sources}/giflib)
add_library(web_gif STATIC
  ${gif_dir}/dgif_lib.c ${gif_dir}/egif_lib.c ${gif_dir}/gifalloc.c ${gif_dir}/gif_err.c
  ${gif_dir}/gif_font.c ${gif_dir}/gif_hash.c ${gif_dir}/openbsd-reallocarray.c ${gif_dir}/quantize.c)
target_include_directories(web_gif SYSTEM PUBLIC ${gif_dir})
target_compile_options(web_gif PRIVATE -w)
add_library(GIF::GIF ALIAS web_gif)
