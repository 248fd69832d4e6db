// libepoxy finds libEGL on first use, so a system without it costs one failed look-up.
#include "platform/sdl/GlDriverWarmup.h"

#include <epoxy/egl.h>

namespace platform {

GlDriverWarmup::GlDriverWarmup() {
    worker_ = std::thread([this] {
        if (!epoxy_has_egl()) return;
        EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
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
