# The browser page: build/web/index.html with index.js, index.wasm and the assets packed into
# index.data (mounted at /assets; the saved data lives at /data, see app/web/page.html).
set(VEXA_WEB_PAGE "${PROJECT_SOURCE_DIR}/app/web/page.html")
set_target_properties(vexa PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_link_options(vexa PRIVATE
  "SHELL:--shell-file ${VEXA_WEB_PAGE}"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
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
file(GLOB_RECURSE VEXA_WEB_ASSETS CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
set_property(TARGET vexa APPEND PROPERTY LINK_DEPENDS "${VEXA_WEB_PAGE}" ${VEXA_WEB_ASSETS})
