#version 330 core
layout(location = 0) in vec3 position;

uniform mat4 view;
uniform mat4 projection;

out vec3 direction;

void main() {
  direction = position;
  // Only the view's rotation: the box stays centred on the eye.
  vec4 clip = projection * mat4(mat3(view)) * vec4(position, 1.0);
  // Just inside the far plane, so it passes a depth buffer cleared to 1 and stays behind everything.
  gl_Position = vec4(clip.xy, clip.w * 0.99999, clip.w);
}
