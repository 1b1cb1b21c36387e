# The machine's GLM headers for the browser build (see cmake/web/Web.cmake).
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${VEXA_HOST_HEADERS}")
endif()
