/*
 * Creates, resolves and deletes the two framebuffers of a render target. Drawing goes to the
 * multisampled one, ResolveRenderTarget copies its colour to the single-sample one, and the
 * texture of that one can then be sampled. The functions bind GL objects as they go and do not
 * restore the earlier framebuffer bindings, so callers bind their own afterwards.
 */
#include "graphics/RenderTarget.h"

#include "core/Logger.h"

namespace Framework {
namespace {

// Checks whatever is bound to GL_FRAMEBUFFER, so it has to run while the new framebuffer is still
// bound.
void LogStatus(const char* completeLine, const char* incompleteLine) {
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  LogLine(complete ? completeLine : incompleteLine);
}

void CreateMultisampleBuffers(RenderTarget& target) {
  glGenFramebuffers(1, &target.mMultisampleFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target.mMultisampleFramebuffer);
  glGenTextures(1, &target.mColorMultisample);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, target.mColorMultisample);
  // With a multisampled depth renderbuffer the texture must use fixed sample locations, or
  // the framebuffer is incomplete.
  glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, kRenderTargetSamples, GL_RGB, target.mWidth, target.mHeight,
                          GL_TRUE);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, target.mColorMultisample,
                         0);
  glGenRenderbuffers(1, &target.mDepthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, target.mDepthStencil);
  // The sample count must equal the colour texture's, or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, kRenderTargetSamples, GL_DEPTH24_STENCIL8, target.mWidth,
                                   target.mHeight);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.mDepthStencil);
  LogStatus("Framebuffer OK\n", "Framebuffer ERROR\n");
}

void CreateResolveBuffers(RenderTarget& target) {
  glGenFramebuffers(1, &target.mResolveFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target.mResolveFramebuffer);
  glGenTextures(1, &target.mResolveTexture);
  glBindTexture(GL_TEXTURE_2D, target.mResolveTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, target.mWidth, target.mHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps. With level 0 alone the texture would be
  // incomplete and could not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.mResolveTexture, 0);
  LogStatus("Intermediate Framebuffer OK\n", "Intermediate Framebuffer ERROR\n");
}

}  // namespace

// Expects a record without live objects: the glGen calls overwrite the names, so release an old
// target before making it again at a new size.
void CreateRenderTarget(RenderTarget& target, int width, int height) {
  target.mWidth = width;
  target.mHeight = height;
  CreateMultisampleBuffers(target);
  CreateResolveBuffers(target);
}

// GL ignores the name 0 in these deletes, so releasing an empty or already released record does
// nothing.
void ReleaseRenderTarget(RenderTarget& target) {
  glDeleteFramebuffers(1, &target.mMultisampleFramebuffer);
  glDeleteTextures(1, &target.mColorMultisample);
  glDeleteRenderbuffers(1, &target.mDepthStencil);
  glDeleteFramebuffers(1, &target.mResolveFramebuffer);
  glDeleteTextures(1, &target.mResolveTexture);
  target.mMultisampleFramebuffer = target.mColorMultisample = target.mDepthStencil = 0;
  target.mResolveFramebuffer = target.mResolveTexture = 0;
}

void ResolveRenderTarget(const RenderTarget& target) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.mMultisampleFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.mResolveFramebuffer);
  // A multisample resolve needs source and destination rectangles of equal size, hence the shared
  // width and height. Just colour is copied, as the resolve framebuffer has no depth attachment.
  glBlitFramebuffer(0, 0, target.mWidth, target.mHeight, 0, 0, target.mWidth, target.mHeight, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
}

}  // namespace Framework
