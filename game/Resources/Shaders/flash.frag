#version 330 core
// Unlit and see-through: the texture brightened by the emissive colour at the given alpha.
in vec2 uv;

uniform sampler2D diffuseMap;
uniform vec3 emissive;
uniform float alpha;

out vec4 color;

void main() {
  vec4 texel = texture(diffuseMap, uv);
  color = vec4(texel.rgb + emissive, texel.a * alpha);
}
