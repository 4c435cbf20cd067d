/*
 * Copies a skinned mesh into GL buffers once, then draws it with whatever bone matrices its data
 * holds at that moment. Create keeps the caller's pointer and Draw reads the matrices through it,
 * so the data must outlive every later Draw.
 */
#include "animation/SkinnedMeshBuffers.h"

#include <algorithm>
#include <cstddef>

#include "graphics/ShaderProgram.h"
#include "graphics/SkinnedDrawing.h"

namespace Framework {
namespace {

// GL records the buffer bound to GL_ARRAY_BUFFER along with the attribute, so the vertex buffer
// must be bound before this call.
void FloatAttribute(GLuint location, GLint components, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(SkinnedVertex),
                        reinterpret_cast<void*>(offset));
}

}  // namespace

void SkinnedMeshBuffers::Create(const SkinnedMeshData* skinnedData) {
  Release();
  data = skinnedData;
  // With lists missing, the old buffers are already gone and vertexArray is 0, which makes Draw
  // return early.
  if (!data || !data->vertices || !data->indices) return;
  const auto& vertices = *data->vertices;
  const auto& indices = *data->indices;
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glGenBuffers(1, &vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(SkinnedVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &indexBuffer);
  // This binding is stored in the bound vertex array, so it has to come after glBindVertexArray.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  indexCount = GLsizei(indices.size());
  FloatAttribute(0, 3, offsetof(SkinnedVertex, position));
  FloatAttribute(1, 3, offsetof(SkinnedVertex, normal));
  FloatAttribute(2, 2, offsetof(SkinnedVertex, texCoord));
  glEnableVertexAttribArray(3);
  // The integer variant keeps the bone indices whole; the plain call would hand them to the shader
  // as floats.
  glVertexAttribIPointer(3, 4, GL_UNSIGNED_INT, sizeof(SkinnedVertex),
                         reinterpret_cast<void*>(offsetof(SkinnedVertex, boneIndices)));
  FloatAttribute(4, 4, offsetof(SkinnedVertex, boneWeights));
  glBindVertexArray(0);
}

void SkinnedMeshBuffers::Draw() const {
  if (vertexArray == 0 || indexCount == 0 || !data) return;
  const auto& matrices = data->finalMatrices;
  // Matrices beyond the limit are not sent, which keeps the count within kMaxSkeletonBones.
  const GLsizei boneCount = GLsizei(std::min<size_t>(matrices.size(), kMaxSkeletonBones));
  if (boneCount > 0 && gCurrentProgram != 0) {
    const GLint skeleton = glGetUniformLocation(gCurrentProgram, "skeleton");
    // A location of -1 means the program has no active "skeleton". The upload reads on from the
    // first matrix, so the matrices must lie back to back as 16 floats each.
    if (skeleton >= 0) glUniformMatrix4fv(skeleton, boneCount, GL_FALSE, matrices.front().m);
  }
  glBindVertexArray(vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glActiveTexture(GL_TEXTURE0);
  glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
}

void SkinnedMeshBuffers::Release() {
  if (vertexArray != 0) glDeleteVertexArrays(1, &vertexArray);
  const GLuint buffers[] = {vertexBuffer, indexBuffer};
  // GL ignores zero names, so one call serves even if only one buffer exists.
  if (vertexBuffer != 0 || indexBuffer != 0) glDeleteBuffers(2, buffers);
  vertexArray = vertexBuffer = indexBuffer = 0;
  indexCount = 0;
}

}  // namespace Framework
