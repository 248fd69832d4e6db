// libepoxy finds libEGL on first use, so a system without it costs one failed look-up.
#include "platform/sdl/GlDriverWarmup.h"

#include <epoxy/egl.h>

#include <cstring>

namespace platform {

GlDriverWarmup::GlDriverWarmup() {
    worker_ = std::thread([this] {
        if (!epoxy_has_egl()) return;
        // Mesa's surfaceless platform loads the same driver without a connection to the X
        // server: two connections opened at once by two threads can trip over each other in
        // libXau, which reads the authority file into one static buffer.
        const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!client || !std::strstr(client, "EGL_MESA_platform_surfaceless")) return;
        EGLDisplay display =
            eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) return;
        if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE) return;
        display_ = display;
    });
}

GlDriverWarmup::~GlDriverWarmup() {
    if (worker_.joinable()) worker_.join();
    if (display_) eglTerminate(static_cast<EGLDisplay>(display_));
}

} // namespace platform
