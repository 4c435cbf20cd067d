#version 330 core
// One sprite-sheet frame: a quad of half extents about the sprite's world position, facing the
// camera (its corners run along the view's right and up axes).
layout(location = 0) in vec2 corner;
layout(location = 1) in vec2 texCoord;

uniform mat4 projection;
uniform mat4 view;
uniform vec3 worldPos;

out vec2 uv;

void main() {
  uv = texCoord;
  vec3 right = vec3(view[0][0], view[1][0], view[2][0]);
  vec3 up = vec3(view[0][1], view[1][1], view[2][1]);
  gl_Position = projection * view * vec4(worldPos + corner.x * right + corner.y * up, 1.0);
}
