#version 330 core
// The mesh pushed out along its normals; drawn with front faces culled, its back faces show as
// a rim around the object. The push grows with the distance to the eye, so the rim keeps about
// the same width on screen, and is divided by the object's scale, which the model matrix applies.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;

uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;
uniform vec3 objPos;
uniform vec3 camPos;
uniform float objScale;
uniform float thickness;

void main() {
  float eyeDistance = length(camPos - objPos);
  float push = thickness * 0.004 * eyeDistance / max(abs(objScale), 1e-4);
  gl_Position = projection * view * model * vec4(position + normalize(normal) * push, 1.0);
}
