// The browser build fetches through the page (HttpClientWeb.cpp) and has no libcurl to open.
