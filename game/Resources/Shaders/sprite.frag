#version 330 core
in vec2 uv;

uniform sampler2D image;

out vec4 color;

void main() {
  vec4 texel = texture(image, uv);
  if (texel.a < 0.01) discard;  // empty texels leave the depth buffer alone
  color = texel;
}
