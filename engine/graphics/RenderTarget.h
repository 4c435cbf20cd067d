#pragma once
#include <GL/glew.h>

namespace Framework {

inline constexpr int kRenderTargetSamples = 4;

// A camera's picture: a 4-sample colour texture with a depth-stencil renderbuffer, resolved by
// a blit into a plain texture that the composite samples. All names are 0 when nothing is made.
struct RenderTarget {
  GLuint mMultisampleFramebuffer = 0, mColorMultisample = 0, mDepthStencil = 0;
  GLuint mResolveFramebuffer = 0, mResolveTexture = 0;
  int mWidth = 0, mHeight = 0;
};

// Makes the five GL objects at the size, logging whether each framebuffer is complete. An
// incomplete framebuffer is only logged; the names stay in the record.
void CreateRenderTarget(RenderTarget& target, int width, int height);
// Deletes the five GL objects and zeroes the record (the size stays).
void ReleaseRenderTarget(RenderTarget& target);
// Blits the multisampled colour into the resolve texture (linear filter, full size).
void ResolveRenderTarget(const RenderTarget& target);

}  // namespace Framework
