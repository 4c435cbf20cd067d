#version 330 core
// The displayed camera's resolved picture, raised to 1 / gamma.
in vec2 uv;

uniform sampler2D renderedTexture;
uniform float gamma;

out vec4 color;

void main() {
  float safeGamma = gamma > 0.0 ? gamma : 1.0;
  vec3 picture = texture(renderedTexture, uv).rgb;
  color = vec4(pow(picture, vec3(1.0 / safeGamma)), 1.0);
}
