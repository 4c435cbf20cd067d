#version 330 core
// One canvas rectangle: the unit quad placed in screen units (0..1 from the bottom-left).
layout(location = 0) in vec3 corner;

uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;

out vec2 uv;

void main() {
  uv = corner.xy + vec2(0.5);
  gl_Position = projection * view * model * vec4(corner, 1.0);
}
