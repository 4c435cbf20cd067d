#pragma once
#include <GL/glew.h>

#include "animation/SkeletalTypes.h"

namespace Framework {

// The GL buffers of one controller's skinned mesh: 64-byte vertices (bone indices as an integer
// attribute) and 32-bit triangle indices, uploaded once per model binding. Per draw only the
// bone matrices travel, in one upload to "skeleton" of the program in use.
class SkinnedMeshBuffers {
 public:
  SkinnedMeshBuffers() = default;
  ~SkinnedMeshBuffers() = default;  // GL objects go in Release, while the context exists
  SkinnedMeshBuffers(const SkinnedMeshBuffers&) = delete;
  SkinnedMeshBuffers& operator=(const SkinnedMeshBuffers&) = delete;

  // Releases what was made before, then uploads the data's lists and describes the layout.
  void Create(const SkinnedMeshData* skinnedData);
  // Sets "skeleton" on gCurrentProgram and draws the whole index list; nothing without buffers.
  void Draw() const;
  void Release();
  bool HasBuffers() const { return vertexArray != 0; }

  const SkinnedMeshData* data = nullptr;
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;
};

}  // namespace Framework
