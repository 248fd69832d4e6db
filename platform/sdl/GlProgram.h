// A linked shader program read from its two files. Shaders are written in GLSL 3.30 using
// only what GLSL ES 3.00 also has, so a browser build can swap the first line and keep the rest.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Reads <folder>/<name>.vert and <name>.frag. False with `error` naming the file, and
    // quoting the driver's log, when one cannot be read or compiled or they do not link.
    bool load(const std::filesystem::path& folder, const std::string& name, std::string& error);
    unsigned id() const { return id_; }
    int uniform(const char* name) const;
    void use() const;

private:
    unsigned id_ = 0;
};

} // namespace platform
