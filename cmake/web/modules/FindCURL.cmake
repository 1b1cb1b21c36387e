# In the browser HTTP goes through the page's fetch (platform/net/HttpClientWeb.cpp), not libcurl:
# the name the net module links stands for emscripten's fetch library.
if(NOT TARGET CURL::libcurl)
  add_library(CURL::libcurl INTERFACE IMPORTED)
  set_target_properties(CURL::libcurl PROPERTIES INTERFACE_LINK_OPTIONS "-sFETCH=1")
endif()
set(CURL_FOUND TRUE)
