#version 330 core
// Unlit: the texture tinted by the emissive colour.
in vec2 uv;

uniform sampler2D diffuseMap;
uniform vec3 emissive;

out vec4 color;

void main() {
  vec4 texel = texture(diffuseMap, uv);
  color = vec4(texel.rgb * emissive, 1.0);
}
