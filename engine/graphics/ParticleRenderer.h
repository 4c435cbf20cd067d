#pragma once
#include <GL/glew.h>

#include <vector>

#include "math/gmath.h"

namespace Framework {

class TextureLibrary;

// One emitter as the renderer sees it: its two instance arrays (owned by the particle system),
// how many entries they hold, how many are live and its texture index.
struct ParticleDrawSource {
  const gmath::vec4* positions = nullptr;  // xyz world position, w size
  const gmath::vec4* colours = nullptr;
  int capacity = 0;
  int liveCount = 0;
  int texture = 0;
};

// Draws every emitter's particles as camera-facing textured quads with alpha blending: one
// instanced draw per emitter. Both instance buffers are re-specified at the full per-emitter
// size before each emitter's live part is written (orphaning), so a draw never waits for the
// previous one to finish reading.
class ParticleRenderer {
 public:
  // Makes the quad and the two stream buffers, then loads "Resources/Shaders/particle.vert"
  // and ".frag"; logs "Loaded particle shader\n" or "Failed to load particle shader\n".
  bool Initialize();
  // Draws with this camera (the matrices are kept for the frame's later passes to read).
  void Draw(const gmath::mat4& view, const gmath::mat4& projection, const TextureLibrary& textures);
  void Release();

  bool IsReady() const { return mProgram != 0 && mVertexArray != 0; }
  int LastDrawCalls() const { return mLastDrawCalls; }
  int LastInstanceCount() const { return mLastInstanceCount; }

  // Set by the particle system: the per-emitter maximum (its LateInitialize), and one source
  // per emitter, in the system's emitter order.
  int mMaxParticles = 0;
  std::vector<ParticleDrawSource> mSources;

  gmath::mat4 mView;
  gmath::mat4 mProjection;

 private:
  void DrawSource(const ParticleDrawSource& source, const TextureLibrary& textures);

  GLuint mVertexArray = 0;
  GLuint mQuadBuffer = 0;
  GLuint mPositionBuffer = 0;
  GLuint mColourBuffer = 0;
  GLuint mProgram = 0;
  int mLastDrawCalls = 0;
  int mLastInstanceCount = 0;
};

}  // namespace Framework
