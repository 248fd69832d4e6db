// Compiling and linking with the driver's own words in the message when it fails.
#include "platform/sdl/GlProgram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

namespace {

// Builds a GL program from a vertex and a fragment shader file sharing one base name, and owns its
// id. Loading compiles both stages, links them and only then replaces the program held before, so
// a failed load leaves the old one usable. Each failure fills `error` and frees the GL objects
// made so far. A current GL context is needed throughout.
std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character, so an empty log still reads as a terminated string.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string s(text.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s.empty() ? "(the driver gave no reason)" : s;
}

// Returns 0 on failure, which GL never gives to a valid shader; otherwise the caller must delete
// the result.
GLuint compile(GLenum stage, const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "the shader " + file.string() + " cannot be read";
        return 0;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    const char* s = source.c_str();
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &s, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log has to be read before the shader is deleted.
        error = "the shader " + file.string() + " does not compile: " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = other.id_;
        // Zeroed so that the other object's destructor does not delete the program now owned here.
        other.id_ = 0;
    }
    return *this;
}

bool GlProgram::load(const std::filesystem::path& folder, const std::string& name, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, folder / (name + ".vert"), error);
    if (!vs) return false;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, folder / (name + ".frag"), error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion; GL frees them along with the program, on
    // either outcome of the link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "the shaders " + (folder / name).string() +
                ".vert and .frag do not link: " + infoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

// Gives -1 for a name that is not an active uniform, which includes one the linker dropped as
// unused; GL ignores values set at -1.
int GlProgram::uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

void GlProgram::use() const {
    glUseProgram(id_);
}

} // namespace platform
