/*
 * Draws a list of cubes with direct GL calls: depth from the light, a multisampled lit pass, a
 * resolve to a plain texture, and a full-screen quad into the default framebuffer. Create takes
 * over the inputs, builds the programs and GL objects and looks up the uniform locations; Render
 * then only replays them, so it needs a Create that succeeded. The GL object ids are the state all
 * steps share, and Release deletes them. A current GL context is needed throughout, up to the
 * destructor if anything was created.
 */
#include "render_bench_bare.h"

#include <cstddef>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <variant>

#include "graphics/GraphicsSystem.h"
#include "graphics/RenderTarget.h"
#include "graphics/ShadowMap.h"

namespace render_bench {
namespace {

// Fails only when the file cannot be opened; an empty file gives empty text and true.
bool ReadText(const std::filesystem::path& path, std::string& text) {
  std::ifstream file(path);
  if (!file) return false;
  std::stringstream stream;
  stream << file.rdbuf();
  text = stream.str();
  return true;
}

// Returns 0 on failure, which GL never hands out as a valid shader name, and puts the path and
// reason in error.
GLuint CompileShader(const std::filesystem::path& path, GLenum type, std::string& error) {
  std::string source;
  if (!ReadText(path, source)) {
    error = "cannot read " + path.string();
    return 0;
  }
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  // The null length array tells GL that the text ends at its terminating zero. GL copies the text,
  // so source may go out of scope afterwards.
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  // A longer compiler log is cut to fit, with its terminating zero included.
  char log[512] = {};
  glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
  error = path.string() + " does not compile: " + log;
  glDeleteShader(shader);
  return 0;
}

// Returns 0 on failure with error set, and leaves no shader or program behind on any path.
GLuint BuildProgram(const std::filesystem::path& folder, const char* vertexFile, const char* fragmentFile,
                    std::string& error) {
  const GLuint vertex = CompileShader(folder / vertexFile, GL_VERTEX_SHADER, error);
  if (!vertex) return 0;
  const GLuint fragment = CompileShader(folder / fragmentFile, GL_FRAGMENT_SHADER, error);
  if (!fragment) {
    glDeleteShader(vertex);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here and goes away together with the program,
  // so this is right whether or not the link worked.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return program;
  error = std::string(vertexFile) + " and " + fragmentFile + " do not link";
  glDeleteProgram(program);
  return 0;
}

// Writes to the program in use, so glUseProgram must come first and the location must belong to
// that program.
void SetCached(GLint location, const Framework::UniformValue& value) {
  std::visit(
      [location](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // With if constexpr the branches for other types are discarded; a plain if would try to
        // compile v.x for an int. The last branch takes every remaining type and needs a member m
        // holding a 4x4 matrix in column order, as GL_FALSE asks for no transpose.
        if constexpr (std::is_same_v<T, int>) glUniform1i(location, v);
        else if constexpr (std::is_same_v<T, float>) glUniform1f(location, v);
        else if constexpr (std::is_same_v<T, gmath::vec2>) glUniform2f(location, v.x, v.y);
        else if constexpr (std::is_same_v<T, gmath::vec3>) glUniform3f(location, v.x, v.y, v.z);
        else if constexpr (std::is_same_v<T, gmath::vec4>) glUniform4f(location, v.x, v.y, v.z, v.w);
        else glUniformMatrix4fv(location, 1, GL_FALSE, v.m);
      },
      value);
}

// Looks at the framebuffer bound at the moment, so the caller binds and fills its own first.
bool FramebufferComplete(const char* what, std::string& error) {
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  error = std::string("the ") + what + " framebuffer is incomplete";
  return false;
}

}  // namespace

BareGlLoop::~BareGlLoop() { Release(); }

// When a step fails, the objects made so far stay in the members and Release deletes them later.
// The size has to be stored before CreateTarget allocates with it, and the programs must be linked
// before CacheUniforms queries them.
bool BareGlLoop::Create(const BareFrameInputs& inputs, std::string& error) {
  mModels = inputs.models;
  mWidth = inputs.width;
  mHeight = inputs.height;
  mGamma = inputs.gamma;
  mShinyIndex = inputs.shinyIndex;
  mEmissive = inputs.emissive;
  mLightSpace = inputs.lightSpace;
  mDiffuseTexture = inputs.diffuseTexture;
  if (!BuildPrograms(inputs, error)) return false;
  CreateCube(inputs.cube);
  CreateScreenQuad();
  if (!CreateShadowMap(error) || !CreateTarget(error)) return false;
  CacheUniforms(inputs);
  // Unbinds our objects so that later GL code does not draw into our framebuffer or change our
  // vertex array.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  // GL keeps an error until it is asked for, so one raised before Create would be reported here
  // too.
  if (glGetError() == GL_NO_ERROR) return true;
  error = "GL reported an error while the bare loop was set up";
  return false;
}

// Each program is built only if the one before it succeeded. A nonzero mPassthrough therefore
// stands for all three, and error keeps the first failure. This relies on the ids being zero
// beforehand.
bool BareGlLoop::BuildPrograms(const BareFrameInputs& inputs, std::string& error) {
  mPhong = BuildProgram(inputs.shaderFolder, "phong.vert", "phong.frag", error);
  if (mPhong) mDepth = BuildProgram(inputs.shaderFolder, "simpleDepthShader.vert", "simpleDepthShader.frag", error);
  if (mDepth) mPassthrough = BuildProgram(inputs.shaderFolder, "passthrough.vert", "passthrough.frag", error);
  return mPassthrough != 0;
}

void BareGlLoop::CreateCube(const Framework::MeshData& cube) {
  using Framework::Vertex;
  glGenVertexArrays(1, &mCubeArray);
  // The vertex array must be bound first: it records the element buffer binding and the attribute
  // setup below, which is why DrawCubes has to bind nothing else.
  glBindVertexArray(mCubeArray);
  glGenBuffers(1, &mCubeVertices);
  glBindBuffer(GL_ARRAY_BUFFER, mCubeVertices);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cube.vertices.size() * sizeof(Vertex)), cube.vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &mCubeElements);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mCubeElements);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cube.indices.size() * sizeof(uint32_t)), cube.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Attributes 0, 1 and 2 are position, normal and texture coordinate, and must agree with the
  // inputs of phong.vert and the depth shader. The offsets follow Vertex if its fields move, but
  // the component counts and float type do not.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, texCoord)));
  mIndexCount = GLsizei(cube.indices.size());
}

void BareGlLoop::CreateScreenQuad() {
  // Four corners, each as x, y, u, v. Clip space -1 to 1 maps to texture 0 to 1, so corner (1, -1)
  // reads the texture at (1, 0).
  const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
  // Both triangles run counter-clockwise. ClearTargets turns on back-face culling, which stays on
  // for the composite, so the opposite order would make the quad disappear.
  const GLuint indices[] = {0, 1, 2, 0, 2, 3};
  glGenVertexArrays(1, &mQuadArray);
  glBindVertexArray(mQuadArray);
  glGenBuffers(1, &mQuadVertices);
  glBindBuffer(GL_ARRAY_BUFFER, mQuadVertices);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  glGenBuffers(1, &mQuadElements);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mQuadElements);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // One corner is four floats, 16 bytes; the texture coordinate starts after x and y, at byte 8.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
}

bool BareGlLoop::CreateShadowMap(std::string& error) {
  const int size = Framework::kShadowMapSize;
  glGenTextures(1, &mShadowTexture);
  glBindTexture(GL_TEXTURE_2D, mShadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  // The default minifying filter expects mipmaps. This texture has only level 0 and would count as
  // incomplete, so the filter must be set.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glGenFramebuffers(1, &mShadowFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, mShadowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, mShadowTexture, 0);
  // There is no colour attachment, and naming one as draw or read buffer can make the framebuffer
  // incomplete. The setting belongs to this framebuffer, so making it once is enough.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  return FramebufferComplete("shadow", error);
}

bool BareGlLoop::CreateTarget(std::string& error) {
  const int samples = Framework::kRenderTargetSamples;
  glGenFramebuffers(1, &mSampleFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, mSampleFramebuffer);
  glGenTextures(1, &mSampleColor);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, mSampleColor);
  // The final GL_TRUE asks for fixed sample positions, which GL requires when a multisample
  // texture is combined with a renderbuffer. The sample count must also equal that of the depth
  // buffer below.
  glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGB, mWidth, mHeight, GL_TRUE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, mSampleColor, 0);
  glGenRenderbuffers(1, &mSampleDepthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, mSampleDepthStencil);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, mWidth, mHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mSampleDepthStencil);
  if (!FramebufferComplete("multisample", error)) return false;

  // The composite reads its picture as an ordinary 2D texture, which a multisample texture cannot
  // be, so the samples are resolved into this second target. Its size and colour format match the
  // first, as a multisample blit needs.
  glGenFramebuffers(1, &mResolveFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, mResolveFramebuffer);
  glGenTextures(1, &mResolveTexture);
  glBindTexture(GL_TEXTURE_2D, mResolveTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, mWidth, mHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mResolveTexture, 0);
  return FramebufferComplete("resolve", error);
}

// Looks names up once, so that Render makes no string queries. It appends to mLitUniforms, so a
// second call would send each value twice.
void BareGlLoop::CacheUniforms(const BareFrameInputs& inputs) {
  for (const Framework::LightUniform& uniform : inputs.litUniforms) {
    const GLint location = glGetUniformLocation(mPhong, uniform.name);
    // A location of -1 means the linked program has no active uniform of that name, and sending it
    // each frame would be wasted work. The single locations below are kept even at -1, since
    // glUniform calls ignore that value.
    if (location >= 0) mLitUniforms.push_back({location, uniform.value});
  }
  mPhongModel = glGetUniformLocation(mPhong, "model");
  mPhongDiffuse = glGetUniformLocation(mPhong, "diffuseMap");
  mPhongSpecular = glGetUniformLocation(mPhong, "specularMap");
  mPhongShininess = glGetUniformLocation(mPhong, "shinynessMap");
  mPhongShinyIndex = glGetUniformLocation(mPhong, "shinyIndex");
  mPhongEmissive = glGetUniformLocation(mPhong, "emissive");
  mPhongAlpha = glGetUniformLocation(mPhong, "alpha");
  mDepthModel = glGetUniformLocation(mDepth, "model");
  mDepthLightSpace = glGetUniformLocation(mDepth, "lightSpaceMatrix");
  mCompositeTexture = glGetUniformLocation(mPassthrough, "renderedTexture");
  mCompositeGamma = glGetUniformLocation(mPassthrough, "gamma");
}

// ---------------------------------------------------------------- the frame

void BareGlLoop::Render() {
  // The order matters: the lit pass samples the shadow map drawn just before it, and the resolve
  // needs the finished samples.
  ClearTargets();
  RenderShadowPass();
  RenderCameraPass();
  ResolveAndComposite();
}

void BareGlLoop::ClearTargets() {
  // Sets the state every frame, because other code drawing in the same context may have changed
  // it.
  glEnable(GL_DEPTH_TEST);
  // glClear obeys the depth mask; with writes off, the old depth would survive the clears below.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  const float grey = Framework::kClearGrey;
  glClearColor(grey, grey, grey, 1.0f);
  // The depth test is still on when the composite draws here, so depth left from an earlier frame
  // could reject the quad.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, mWidth, mHeight);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, mSampleFramebuffer);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The caller has already put in use the program that modelLocation belongs to. Each cube costs one
// matrix upload and one draw call, and an empty list draws nothing.
void BareGlLoop::DrawCubes(GLint modelLocation) {
  glBindVertexArray(mCubeArray);
  for (const gmath::mat4& model : mModels) {
    glUniformMatrix4fv(modelLocation, 1, GL_FALSE, model.m);
    // The null pointer is byte offset 0 into the element buffer recorded in mCubeArray.
    glDrawElements(GL_TRIANGLES, mIndexCount, GL_UNSIGNED_INT, nullptr);
  }
}

void BareGlLoop::RenderShadowPass() {
  // The map has its own square size, so RenderCameraPass must set the viewport back.
  glViewport(0, 0, Framework::kShadowMapSize, Framework::kShadowMapSize);
  glBindFramebuffer(GL_FRAMEBUFFER, mShadowFramebuffer);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(mDepth);
  glUniformMatrix4fv(mDepthLightSpace, 1, GL_FALSE, mLightSpace.m);
  DrawCubes(mDepthModel);
  // The shadow map gets a texture unit of its own, away from the diffuse texture on unit 0. Unit 0
  // is made active again because the later passes bind their textures without choosing a unit.
  glActiveTexture(GLenum(GL_TEXTURE0 + Framework::kShadowMapUnit));
  glBindTexture(GL_TEXTURE_2D, mShadowTexture);
  glActiveTexture(GL_TEXTURE0);
}

void BareGlLoop::RenderCameraPass() {
  glBindFramebuffer(GL_FRAMEBUFFER, mSampleFramebuffer);
  glViewport(0, 0, mWidth, mHeight);
  glUseProgram(mPhong);
  // These go to mPhong, which the line above put in use. They are sent again each frame although
  // the values never change after Create.
  for (const CachedUniform& uniform : mLitUniforms) SetCached(uniform.location, uniform.value);
  glBindTexture(GL_TEXTURE_2D, mDiffuseTexture);
  // All three samplers read unit 0, so the one texture serves as diffuse, specular and shininess
  // map.
  glUniform1i(mPhongDiffuse, 0);
  glUniform1i(mPhongSpecular, 0);
  glUniform1i(mPhongShininess, 0);
  glUniform1f(mPhongShinyIndex, mShinyIndex);
  glUniform3f(mPhongEmissive, mEmissive.x, mEmissive.y, mEmissive.z);
  glUniform1f(mPhongAlpha, 1.0f);
  DrawCubes(mPhongModel);
}

void BareGlLoop::ResolveAndComposite() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, mSampleFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mResolveFramebuffer);
  // Averages the samples of each pixel into one colour. GL demands equal rectangles for a
  // multisample source, so nothing is scaled and GL_LINEAR has no effect.
  glBlitFramebuffer(0, 0, mWidth, mHeight, 0, 0, mWidth, mHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // GL_FRAMEBUFFER sets both the read and the draw binding, ending the split made for the blit.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, mWidth, mHeight);
  glUseProgram(mPassthrough);
  glBindVertexArray(mQuadArray);
  glBindTexture(GL_TEXTURE_2D, mResolveTexture);
  glUniform1i(mCompositeTexture, 0);
  glUniform1f(mCompositeGamma, mGamma);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  // The engine keeps track of its own program and vertex array; leave neither bound to ours.
  glUseProgram(0);
  glBindVertexArray(0);
}

// Makes no GL call while the ids are all zero, so an object that was never created can be
// destroyed without a context. After a partial Create the remaining zeros do no harm, as GL's
// delete calls ignore them. mDiffuseTexture came in with the inputs and is not deleted here.
void BareGlLoop::Release() {
  const GLuint programs[] = {mPhong, mDepth, mPassthrough};
  for (GLuint program : programs)
    if (program) glDeleteProgram(program);
  if (mCubeArray || mQuadArray) {
    const GLuint arrays[] = {mCubeArray, mQuadArray};
    glDeleteVertexArrays(2, arrays);
    const GLuint buffers[] = {mCubeVertices, mCubeElements, mQuadVertices, mQuadElements};
    glDeleteBuffers(4, buffers);
  }
  if (mShadowFramebuffer || mSampleFramebuffer || mResolveFramebuffer) {
    const GLuint framebuffers[] = {mShadowFramebuffer, mSampleFramebuffer, mResolveFramebuffer};
    glDeleteFramebuffers(3, framebuffers);
    const GLuint textures[] = {mShadowTexture, mSampleColor, mResolveTexture};
    glDeleteTextures(3, textures);
    glDeleteRenderbuffers(1, &mSampleDepthStencil);
  }
  // Clearing the ids makes a second Release do nothing, where stale ones could delete objects that
  // GL has since given the same names.
  mPhong = mDepth = mPassthrough = 0;
  mCubeArray = mCubeVertices = mCubeElements = mQuadArray = mQuadVertices = mQuadElements = 0;
  mShadowTexture = mShadowFramebuffer = mSampleFramebuffer = mSampleColor = mSampleDepthStencil = 0;
  mResolveFramebuffer = mResolveTexture = 0;
}

}  // namespace render_bench
