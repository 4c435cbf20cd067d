#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;
layout(location = 3) in uvec4 boneIndices;
layout(location = 4) in vec4 boneWeights;

// MAX_BONES is defined by the engine when it compiles the shader.
uniform mat4 skeleton[MAX_BONES];
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform mat4 lightSpaceMatrix;

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 uv;
out vec4 lightSpacePosition;

mat4 Skin() {
  float total = boneWeights.x + boneWeights.y + boneWeights.z + boneWeights.w;
  if (total == 0.0) return mat4(1.0);
  return boneWeights.x * skeleton[boneIndices.x % uint(MAX_BONES)] +
         boneWeights.y * skeleton[boneIndices.y % uint(MAX_BONES)] +
         boneWeights.z * skeleton[boneIndices.z % uint(MAX_BONES)] +
         boneWeights.w * skeleton[boneIndices.w % uint(MAX_BONES)];
}

void main() {
  mat4 skinnedModel = model * Skin();
  vec4 world = skinnedModel * vec4(position, 1.0);
  worldPosition = world.xyz;
  worldNormal = mat3(transpose(inverse(skinnedModel))) * normal;
  uv = texCoord;
  lightSpacePosition = lightSpaceMatrix * world;
  gl_Position = projection * view * world;
}
