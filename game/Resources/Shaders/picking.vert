#version 330 core
// Static and skinned meshes share this program: the skinned draw sets "skinned" to 1 while it
// draws and back to 0, so static meshes (which have no bone attributes) are never skinned.
// MAX_BONES is defined by the engine when it compiles the shader.
layout(location = 0) in vec3 position;
layout(location = 3) in uvec4 boneIndices;
layout(location = 4) in vec4 boneWeights;

uniform mat4 skeleton[MAX_BONES];
uniform bool skinned;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

mat4 Skin() {
  float total = boneWeights.x + boneWeights.y + boneWeights.z + boneWeights.w;
  if (!skinned || total == 0.0) return mat4(1.0);
  return boneWeights.x * skeleton[boneIndices.x % uint(MAX_BONES)] +
         boneWeights.y * skeleton[boneIndices.y % uint(MAX_BONES)] +
         boneWeights.z * skeleton[boneIndices.z % uint(MAX_BONES)] +
         boneWeights.w * skeleton[boneIndices.w % uint(MAX_BONES)];
}

void main() { gl_Position = projection * view * model * Skin() * vec4(position, 1.0); }
