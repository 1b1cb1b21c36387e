# The browser build (the `web` preset, emscripten's toolchain). The libraries come from the folder
# scripts/web builds them into (VEXA_WEB_PREFIX); the header-only ones are the machine's own; what
# the browser provides itself (WebGL 2, fetch) stands behind the names the modules ask for.
set(VEXA_WEB_PREFIX "" CACHE PATH "Where scripts/web installed the browser builds of the libraries")
if(NOT VEXA_WEB_PREFIX OR NOT EXISTS "${VEXA_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "VEXA_WEB_PREFIX (${VEXA_WEB_PREFIX}) holds no browser libraries: build with scripts/web")
endif()

# Ours first: emscripten's own folder has an SDL2 package that pulls in its download-only port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${VEXA_WEB_PREFIX}" "${CMAKE_CURRENT_LIST_DIR}/packages")
foreach(package SDL2 SDL2_mixer box2d)
  set(${package}_DIR "${VEXA_WEB_PREFIX}/lib/cmake/${package}" CACHE PATH "" FORCE)
endforeach()
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/modules")

# Header-only libraries from the machine, seen through a folder of their own: putting /usr/include
# on the path would put the machine's C library in front of the browser's.
set(VEXA_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${VEXA_HOST_HEADERS}")
foreach(dir glm nlohmann CLI stb)
  if(NOT EXISTS "${VEXA_HOST_HEADERS}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${VEXA_HOST_HEADERS}/${dir}" SYMBOLIC)
  endif()
endforeach()

# pkg-config looks only at the browser libraries, and at a description of stb's headers.
file(WRITE "${CMAKE_BINARY_DIR}/pkgconfig/stb.pc"
  "Name: stb\nDescription: stb single-file libraries\nVersion: 0\nCflags: -I${VEXA_HOST_HEADERS}/stb\n")
set(ENV{PKG_CONFIG_LIBDIR} "${VEXA_WEB_PREFIX}/lib/pkgconfig:${CMAKE_BINARY_DIR}/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Stand-ins for the standard headers this toolchain lacks (see the files).
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/platform/web/include")
# CLI11 and the JSON reader throw; coroutines resume one another by tail calls.
add_compile_options(-fexceptions -mtail-call
  # The stand-in <coroutine> names the experimental traits on purpose; EM_JS names use $.
  -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)
add_link_options(-fexceptions -mtail-call)

# The toolchain has no definition of the whole-archive link feature; wasm-ld has the flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# SDL2_mixer's static build names its target differently from the desktop package.
find_package(SDL2_mixer CONFIG REQUIRED)
if(NOT TARGET SDL2_mixer::SDL2_mixer)
  add_library(SDL2_mixer::SDL2_mixer INTERFACE IMPORTED)
  set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES INTERFACE_LINK_LIBRARIES SDL2_mixer::SDL2_mixer-static)
endif()
