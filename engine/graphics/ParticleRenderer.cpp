/*
 * Draws particles as instances of one shared quad, fed by a buffer of positions with sizes and a
 * buffer of colours. Initialize records the attribute layout in the vertex array once; Draw sets
 * blending, program and camera, then DrawSource refills the same two buffers for each source in
 * turn. Initialize and Release need a current GL context, as does drawing.
 */
#include "graphics/ParticleRenderer.h"

#include <algorithm>

#include "core/Logger.h"
#include "graphics/ShaderProgram.h"
#include "graphics/TextureLibrary.h"

namespace Framework {
namespace {

constexpr GLsizeiptr kInstanceBytes = GLsizeiptr(sizeof(gmath::vec4));
constexpr GLuint kCornerAttribute = 0;
constexpr GLuint kPositionSizeAttribute = 1;
constexpr GLuint kColourAttribute = 2;

// A vec4 per instance from the buffer bound at the time of the call.
void InstanceAttribute(GLuint attribute) {
  glEnableVertexAttribArray(attribute);
  glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, GLsizei(kInstanceBytes), nullptr);
  // A divisor of 1 advances the attribute once per instance, so the four corners of a quad share
  // one value.
  glVertexAttribDivisor(attribute, 1);
}

}  // namespace

bool ParticleRenderer::Initialize() {
  // A unit quad around the origin in triangle strip order: the first three corners form one
  // triangle, the last three the other.
  const float corners[] = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, -0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f};
  glGenVertexArrays(1, &mVertexArray);
  glBindVertexArray(mVertexArray);
  glGenBuffers(1, &mQuadBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mQuadBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(kCornerAttribute);
  glVertexAttribPointer(kCornerAttribute, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glGenBuffers(1, &mPositionBuffer);
  // The attribute pointer captures the buffer bound here, so the binding must come before
  // InstanceAttribute.
  glBindBuffer(GL_ARRAY_BUFFER, mPositionBuffer);
  InstanceAttribute(kPositionSizeAttribute);
  glGenBuffers(1, &mColourBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mColourBuffer);
  InstanceAttribute(kColourAttribute);
  glBindVertexArray(0);

  if (!LoadShaderProgram(mProgram, "Resources/Shaders/particle.vert", "Resources/Shaders/particle.frag")) {
    LogLine("Failed to load particle shader\n");
    return false;
  }
  LogLine("Loaded particle shader\n");
  return true;
}

void ParticleRenderer::Draw(const gmath::mat4& view, const gmath::mat4& projection, const TextureLibrary& textures) {
  mView = view;
  mProjection = projection;
  // Reset before the readiness test, so a skipped draw reports zero instead of the previous
  // frame's figures.
  mLastDrawCalls = mLastInstanceCount = 0;
  if (!IsReady()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (UseProgram(mProgram)) {
    SetUniformMatrix("projection", mProjection);
    SetUniformMatrix("view", mView);
    glActiveTexture(GL_TEXTURE0);
    SetUniformInt("image", 0);
    glBindVertexArray(mVertexArray);
    for (const ParticleDrawSource& source : mSources) DrawSource(source, textures);
    glBindVertexArray(0);
  }
  glDisable(GL_BLEND);
}

void ParticleRenderer::DrawSource(const ParticleDrawSource& source, const TextureLibrary& textures) {
  // The smallest of the three keeps the upload within both the source arrays and the buffer: 500
  // live, 400 capacity and a maximum of 10000 draw 400.
  const int count = std::min({source.liveCount, source.capacity, mMaxParticles});
  if (count <= 0 || !source.positions || !source.colours) return;
  glBindTexture(GL_TEXTURE_2D, textures.NameOrDefault(source.texture));
  const GLsizeiptr fullSize = GLsizeiptr(mMaxParticles) * kInstanceBytes;
  const GLsizeiptr liveSize = GLsizeiptr(count) * kInstanceBytes;
  glBindBuffer(GL_ARRAY_BUFFER, mPositionBuffer);
  // Only the storage is replaced, not the buffer name, so the vertex array's pointers remain
  // valid.
  glBufferData(GL_ARRAY_BUFFER, fullSize, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, liveSize, source.positions);
  glBindBuffer(GL_ARRAY_BUFFER, mColourBuffer);
  glBufferData(GL_ARRAY_BUFFER, fullSize, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, liveSize, source.colours);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  ++mLastDrawCalls;
  mLastInstanceCount += count;
}

void ParticleRenderer::Release() {
  const GLuint buffers[] = {mQuadBuffer, mPositionBuffer, mColourBuffer};
  // Initialize generates the three buffers together, so one name stands for all. Zeroing the names
  // makes a second call do nothing and IsReady answer false.
  if (mQuadBuffer != 0) glDeleteBuffers(3, buffers);
  if (mVertexArray != 0) glDeleteVertexArrays(1, &mVertexArray);
  if (mProgram != 0) glDeleteProgram(mProgram);
  mQuadBuffer = mPositionBuffer = mColourBuffer = mVertexArray = mProgram = 0;
}

}  // namespace Framework
