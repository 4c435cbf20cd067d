#version 330 core
// One sprite-sheet frame: a quad of half extents about the sprite's world position.
layout(location = 0) in vec2 corner;
layout(location = 1) in vec2 texCoord;

uniform mat4 projection;
uniform mat4 view;
uniform vec3 worldPos;

out vec2 uv;

void main() {
  uv = texCoord;
  gl_Position = projection * view * vec4(worldPos + vec3(corner, 0.0), 1.0);
}
