#pragma once
// The yardstick of the render benchmark: the engine's frame written as a plain GL loop. It
// builds the same programs from the same shader files and draws the same cubes with the same
// matrices through the same passes (a 4096 x 4096 shadow map, a 4-sample target, its resolve
// and the gamma composite), with nothing else: no component pool, no object lookups, no culling
// test, uniform locations looked up once, and state set once per pass instead of per draw.
#include <GL/glew.h>

#include <string>
#include <vector>

#include "render_bench_scene.h"

namespace render_bench {

class BareGlLoop {
 public:
  BareGlLoop() = default;
  ~BareGlLoop();  // Release
  BareGlLoop(const BareGlLoop&) = delete;
  BareGlLoop& operator=(const BareGlLoop&) = delete;

  // Needs the engine's context current. False, with the reason, when a program does not build
  // or a framebuffer is incomplete.
  bool Create(const BareFrameInputs& inputs, std::string& error);
  // One frame into the window's back buffer; the caller swaps.
  void Render();
  void Release();

 private:
  struct CachedUniform {
    GLint location = -1;
    Framework::UniformValue value;
  };

  bool BuildPrograms(const BareFrameInputs& inputs, std::string& error);
  void CreateCube(const Framework::MeshData& cube);
  void CreateScreenQuad();
  bool CreateShadowMap(std::string& error);
  bool CreateTarget(std::string& error);
  void CacheUniforms(const BareFrameInputs& inputs);

  void ClearTargets();
  void RenderShadowPass();
  void RenderCameraPass();
  void ResolveAndComposite();
  void DrawCubes(GLint modelLocation);

  std::vector<gmath::mat4> mModels;
  GLsizei mIndexCount = 0;
  int mWidth = 0, mHeight = 0;
  float mGamma = 1.5f;
  float mShinyIndex = 1.0f;
  gmath::vec3 mEmissive;
  gmath::mat4 mLightSpace;
  GLuint mDiffuseTexture = 0;  // borrowed from the engine

  GLuint mPhong = 0, mDepth = 0, mPassthrough = 0;
  GLuint mCubeArray = 0, mCubeVertices = 0, mCubeElements = 0;
  GLuint mQuadArray = 0, mQuadVertices = 0, mQuadElements = 0;
  GLuint mShadowTexture = 0, mShadowFramebuffer = 0;
  GLuint mSampleFramebuffer = 0, mSampleColor = 0, mSampleDepthStencil = 0;
  GLuint mResolveFramebuffer = 0, mResolveTexture = 0;

  std::vector<CachedUniform> mLitUniforms;
  GLint mPhongModel = -1, mPhongDiffuse = -1, mPhongSpecular = -1, mPhongShininess = -1;
  GLint mPhongShinyIndex = -1, mPhongEmissive = -1, mPhongAlpha = -1;
  GLint mDepthModel = -1, mDepthLightSpace = -1;
  GLint mCompositeTexture = -1, mCompositeGamma = -1;
};

}  // namespace render_bench
