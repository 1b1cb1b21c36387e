# In the browser OpenGL is WebGL 2 (OpenGL ES 3.0), which emscripten links by a setting.
if(NOT TARGET OpenGL::OpenGL)
  add_library(OpenGL::OpenGL INTERFACE IMPORTED)
  set_target_properties(OpenGL::OpenGL PROPERTIES INTERFACE_LINK_OPTIONS
    "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
endif()
set(OpenGL_FOUND TRUE)
set(OPENGL_FOUND TRUE)
set(OpenGL_OpenGL_FOUND TRUE)
