// Loading the system's OpenGL driver ahead of the window: a worker opens an EGL display of its
// own on Mesa's surfaceless platform, which loads the driver (for Mesa's software renderer that
// is LLVM, tens of milliseconds of loading and linking) without touching the X server, while the
// main thread connects to it. The window's own EGL or GLX then finds the driver's libraries in
// memory. Nothing is drawn through it; without EGL or that platform it does nothing.
#pragma once

#include <thread>

namespace platform {

class GlDriverWarmup {
public:
    // Starts the worker; a system without EGL makes it a no-op.
    GlDriverWarmup();
    // Waits for the worker and closes its display; call once the window's context exists, so
    // the driver stays loaded.
    ~GlDriverWarmup();
    GlDriverWarmup(const GlDriverWarmup&) = delete;
    GlDriverWarmup& operator=(const GlDriverWarmup&) = delete;

private:
    std::thread worker_;
    void* display_ = nullptr;
};

} // namespace platform
