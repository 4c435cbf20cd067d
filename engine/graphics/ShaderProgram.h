#pragma once
#include <GL/glew.h>

#include <string>

#include "graphics/LightTable.h"
#include "math/gmath.h"

namespace Framework {

// The program in use. Whoever makes a program current for drawing records it here first; code
// that sets uniforms without being told the program (the skinned draw, member renderers) sets
// them on this one.
extern GLuint gCurrentProgram;

// Records the program as the one in use and makes it current. A program that never built
// (0) is not made current: false, and the pass that asked draws nothing.
bool UseProgram(GLuint program);

// The shader's GL name, or 0 with the read or compile failure in the session log.
GLuint CompileShaderFile(const std::string& path, GLenum shaderType);
// Compiles both files and links them. True when the program linked. A file that cannot be
// read or compiled leaves the handle as it was; a link failure is logged, the program deleted
// and the handle set to 0, so no pass draws with it.
bool LoadShaderProgram(GLuint& program, const std::string& vertexPath, const std::string& fragmentPath);

// The programs the renderer builds at start, in build order.
struct ShaderPrograms {
  GLuint passthrough = 0;
  GLuint skybox = 0;
  GLuint phong = 0;
  GLuint flat = 0;
  GLuint depth = 0;
  GLuint animatedPhong = 0;
  GLuint animatedDepth = 0;
  GLuint flash = 0;
  GLuint sprite = 0;
  GLuint pbr = 0;
  GLuint picking = 0;
  GLuint outline = 0;
};

// Builds every program of the table from Resources/Shaders, writing "Loaded ... shader" to the
// console (when there is one) for each that linked. A failed program leaves its handle 0 and
// loading goes on with the next.
void LoadShaderPrograms(ShaderPrograms& programs);
void DeleteShaderPrograms(ShaderPrograms& programs);

// Uniform setters on gCurrentProgram, each looking the name up at the time of the call. An
// unknown name (location -1) changes nothing.
void SetUniformInt(const char* name, int value);
void SetUniformFloat(const char* name, float value);
void SetUniformVec2(const char* name, const gmath::vec2& value);
void SetUniformVec3(const char* name, const gmath::vec3& value);
void SetUniformVec4(const char* name, const gmath::vec4& value);
void SetUniformMatrix(const char* name, const gmath::mat4& value);
void SetUniform(const LightUniform& uniform);

}  // namespace Framework
