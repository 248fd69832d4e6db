// The browser build draws through WebGL 2, which is OpenGL ES 3.0: its header stands in for
// libepoxy's. The window's code keeps to the part of OpenGL 3.3 that ES 3.0 also has, so an
// ES 3 context counts as the 3.3 it asks for; anything older counts as nothing.
#pragma once

#include <GLES3/gl3.h>

#include <cstring>

inline int epoxy_gl_version() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strncmp(version, "OpenGL ES 3", 11) == 0 ? 33 : 0;
}
