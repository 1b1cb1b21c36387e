# The browser page: build/web/index.html with index.js, index.wasm and the assets packed into
# index.data (mounted at /assets; the saved data lives at /data, see app/web/page.html).
set(VEXA_WEB_PAGE "${PROJECT_SOURCE_DIR}/app/web/page.html")

# What the page downloads: the assets folder with the whitespace between JSON tokens taken out and
# the font cut down to the characters the game draws. Debian's own Python has fontTools.
find_program(VEXA_WEB_PYTHON python3 HINTS /usr/bin NO_CACHE REQUIRED)
set(VEXA_WEB_PACKED "${CMAKE_BINARY_DIR}/packed-assets")
file(GLOB_RECURSE VEXA_WEB_ASSETS CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
add_custom_command(OUTPUT "${VEXA_WEB_PACKED}.stamp"
  COMMAND "${VEXA_WEB_PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/pack_assets.py" "${PROJECT_SOURCE_DIR}/assets" "${VEXA_WEB_PACKED}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${VEXA_WEB_PACKED}.stamp"
  DEPENDS ${VEXA_WEB_ASSETS} "${CMAKE_CURRENT_LIST_DIR}/pack_assets.py"
  COMMENT "Packing the assets for the page"
  VERBATIM)
add_custom_target(vexa_web_assets DEPENDS "${VEXA_WEB_PACKED}.stamp")
add_dependencies(vexa vexa_web_assets)
set_target_properties(vexa PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_link_options(vexa PRIVATE
  "SHELL:--shell-file ${VEXA_WEB_PAGE}"
  "SHELL:--preload-file ${VEXA_WEB_PACKED}@/assets"
  -O2
  -sMINIFY_HTML=0              # Debian's HTML minifier call fails
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=0
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','addRunDependency','removeRunDependency']"
  # SDL's audio resumes the browser's sound on the first touch, click or key (the names start with
  # a dollar sign, which does not survive CMake's quoting: hence the file).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library-functions.json")
set_property(TARGET vexa APPEND PROPERTY LINK_DEPENDS "${VEXA_WEB_PAGE}" "${VEXA_WEB_PACKED}.stamp")
