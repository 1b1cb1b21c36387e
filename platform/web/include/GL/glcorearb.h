// In the browser the GL behind every draw is WebGL 2, which is OpenGL ES 3.0: on the include path of
// the browser build alone, this takes the place of the desktop header. What ES 3.0 lacks (the
// texture swizzle) is tested for by its macro where it is used.
#pragma once

#include <GLES3/gl3.h>
