#version 330 core
// Static and skinned meshes alike are drawn in their bind pose: static meshes have no bone
// attributes, so a skinning step would read whatever bones the last skinned draw left.
layout(location = 0) in vec3 position;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

void main() { gl_Position = projection * view * model * vec4(position, 1.0); }
