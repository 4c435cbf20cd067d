/*
 * Builds the renderer's GL programs from shader files and sets uniforms on the program in use.
 * LoadShaderPrograms walks a table of handles and file names, and each row goes through reading,
 * adding the engine's defines, compiling and linking. Failures are logged and do not stop the
 * remaining rows. UseProgram has to run before the setters, because they look names up in
 * gCurrentProgram while GL writes to the program that is bound, and the two must agree.
 */
#include "graphics/ShaderProgram.h"

#include <fstream>
#include <sstream>
#include <variant>

#include "core/Console.h"
#include "core/Logger.h"
#include "graphics/SkinnedDrawing.h"
#include "platform/Paths.h"

namespace Framework {

GLuint gCurrentProgram = 0;

namespace {

// Room for 511 characters and the closing zero; GL cuts longer logs.
constexpr int kInfoLogSize = 512;

// With exceptions switched on, a failed open lands in the catch below and leaves the text
// untouched. An empty file counts as read and gives an empty text.
bool ReadWholeText(const std::string& path, std::string& text) {
  std::ifstream file;
  file.exceptions(std::ifstream::failbit | std::ifstream::badbit);
  try {
    file.open(Platform::NormalizeSeparators(path));
    std::stringstream stream;
    stream << file.rdbuf();
    text = stream.str();
    return true;
  } catch (const std::ios_base::failure&) {
    return false;
  }
}

// The member pointer names a field of ShaderPrograms without an instance, so loading and deleting
// can walk the same table.
struct ProgramRow {
  GLuint ShaderPrograms::*handle;
  const char* vertexFile;
  const char* fragmentFile;
  const char* loadedLine;
};

// Row order is build order. A handle added to ShaderPrograms needs a row here, or it is neither
// built nor deleted. The animated depth program shares its fragment file with the plain depth
// program.
constexpr ProgramRow kProgramTable[] = {
    {&ShaderPrograms::passthrough, "passthrough.vert", "passthrough.frag", "Loaded passthrough shader"},
    {&ShaderPrograms::skybox, "skybox.vert", "skybox.frag", "Loaded skybox shader"},
    {&ShaderPrograms::phong, "phong.vert", "phong.frag", "Loaded phong shader"},
    {&ShaderPrograms::flat, "flat.vert", "flat.frag", "Loaded gamma corrected shader"},
    {&ShaderPrograms::depth, "simpleDepthShader.vert", "simpleDepthShader.frag", "Loaded depth shader"},
    {&ShaderPrograms::animatedPhong, "phongAnimated.vert", "phongAnimated.frag", "Loaded animated phong shader"},
    {&ShaderPrograms::animatedDepth, "animatedDepthShader.vert", "simpleDepthShader.frag",
     "Loaded animated depth shader"},
    {&ShaderPrograms::flash, "flash.vert", "flash.frag", "Loaded flash shader"},
    {&ShaderPrograms::sprite, "sprite.vert", "sprite.frag", "Loaded sprite shader"},
    {&ShaderPrograms::pbr, "pbr.vert", "pbr.frag", "Loaded pbr shader"},
    {&ShaderPrograms::picking, "picking.vert", "picking.frag", "Loaded picking shader"},
    {&ShaderPrograms::outline, "outline.vert", "outline.frag", "Loaded outline shader"},
};

// The engine's shared shader constants, defined right after the "#version" line so that the
// skinned shaders size their bone array from the same constant as the C++ side.
std::string WithEngineDefines(const std::string& source) {
  const std::string defines = "#define MAX_BONES " + std::to_string(kMaxSkeletonBones) + "\n";
  // GLSL wants "#version" ahead of any define. rfind from position 0 matches at the very start of
  // the text only, so a shader should open with that line.
  if (source.rfind("#version", 0) != 0) return defines + source;
  const size_t lineEnd = source.find('\n');
  // The text is a lone version line without a line break; one is added so that the define does not
  // join it.
  if (lineEnd == std::string::npos) return source + "\n" + defines;
  // For "#version 330" plus a line break, lineEnd is 12: the first 13 characters stay in front,
  // then come the defines, then the rest.
  return source.substr(0, lineEnd + 1) + defines + source.substr(lineEnd + 1);
}

// Asking GL about program 0 would raise an error. The glUniform calls silently ignore -1, so
// setters do nothing when no program is in use.
GLint Location(const char* name) {
  return gCurrentProgram == 0 ? -1 : glGetUniformLocation(gCurrentProgram, name);
}

}  // namespace

bool UseProgram(GLuint program) {
  // Recorded even when it is 0, so that uniforms set after a failed call are dropped instead of
  // reaching the previous program.
  gCurrentProgram = program;
  glUseProgram(program);  // 0 unbinds, so a stray draw cannot reach the previous program
  return program != 0;
}

GLuint CompileShaderFile(const std::string& path, GLenum shaderType) {
  std::string source;
  if (!ReadWholeText(path, source)) {
    LogLine("Failed to read shader file:\n" + path + "\n");
    return 0;
  }
  source = WithEngineDefines(source);
  const GLuint shader = glCreateShader(shaderType);
  const char* text = source.c_str();
  // The null length array means the text is zero-terminated. GL copies it, so the string may go
  // once this returns.
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    char infoLog[kInfoLogSize] = {};
    glGetShaderInfoLog(shader, kInfoLogSize, nullptr, infoLog);
    LogLine("Shader compilation failed\n" + path + "\n" + infoLog + "\n");
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The handle is first written after both shaders compiled, which is why a read or compile failure
// leaves it alone.
bool LoadShaderProgram(GLuint& program, const std::string& vertexPath, const std::string& fragmentPath) {
  const GLuint vertexShader = CompileShaderFile(vertexPath, GL_VERTEX_SHADER);
  if (vertexShader == 0) return false;
  const GLuint fragmentShader = CompileShaderFile(fragmentPath, GL_FRAGMENT_SHADER);
  if (fragmentShader == 0) {
    // No program has taken the vertex shader yet, so it must be deleted here.
    glDeleteShader(vertexShader);
    return false;
  }
  program = glCreateProgram();
  glAttachShader(program, vertexShader);
  glAttachShader(program, fragmentShader);
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  // Still attached, the shaders are only marked for deletion and go when the program does. This
  // covers the linked and the failed case alike.
  glDeleteShader(vertexShader);
  glDeleteShader(fragmentShader);
  if (linked == GL_TRUE) return true;
  char infoLog[kInfoLogSize] = {};
  glGetProgramInfoLog(program, kInfoLogSize, nullptr, infoLog);
  LogLine(std::string("ERROR::SHADER::PROGRAM::LINKING_FAILED\n") + infoLog + "\n");
  // An unlinked program cannot be made current; 0 tells every pass to skip its draws.
  glDeleteProgram(program);
  program = 0;
  return false;
}

void LoadShaderPrograms(ShaderPrograms& programs) {
  const std::string folder = "Resources/Shaders/";
  for (const ProgramRow& row : kProgramTable) {
    GLuint& handle = programs.*row.handle;
    // The load stands first in the condition, so it runs with or without a console; the sink
    // decides only about the message.
    if (LoadShaderProgram(handle, folder + row.vertexFile, folder + row.fragmentFile) && GetConsoleSink())
      ConsoleLine(row.loadedLine);
  }
}

// Handles are zeroed as they are deleted, so a second call deletes nothing and UseProgram returns
// false for them.
void DeleteShaderPrograms(ShaderPrograms& programs) {
  for (const ProgramRow& row : kProgramTable) {
    GLuint& handle = programs.*row.handle;
    if (handle != 0) glDeleteProgram(handle);
    handle = 0;
  }
  // The recorded program may be one of those just deleted.
  gCurrentProgram = 0;
}

void SetUniformInt(const char* name, int value) { glUniform1i(Location(name), value); }
void SetUniformFloat(const char* name, float value) { glUniform1f(Location(name), value); }
void SetUniformVec2(const char* name, const gmath::vec2& value) { glUniform2f(Location(name), value.x, value.y); }
void SetUniformVec3(const char* name, const gmath::vec3& value) {
  glUniform3f(Location(name), value.x, value.y, value.z);
}
void SetUniformVec4(const char* name, const gmath::vec4& value) {
  glUniform4f(Location(name), value.x, value.y, value.z, value.w);
}
void SetUniformMatrix(const char* name, const gmath::mat4& value) {
  // GL_FALSE means no transposing: the sixteen floats must already lie in column-major order.
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, value.m);
}

// Picks the setter by the type the variant holds. The choice is made at compile time for each
// alternative, and the last branch takes whatever the others did not, so a new alternative needs
// its own branch unless it converts to a matrix.
void SetUniform(const LightUniform& uniform) {
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, int>) SetUniformInt(uniform.name, value);
        else if constexpr (std::is_same_v<T, float>) SetUniformFloat(uniform.name, value);
        else if constexpr (std::is_same_v<T, gmath::vec2>) SetUniformVec2(uniform.name, value);
        else if constexpr (std::is_same_v<T, gmath::vec3>) SetUniformVec3(uniform.name, value);
        else if constexpr (std::is_same_v<T, gmath::vec4>) SetUniformVec4(uniform.name, value);
        else SetUniformMatrix(uniform.name, value);
      },
      uniform.value);
}

}  // namespace Framework
