#version 330 core
in vec2 uv;

uniform sampler2D image;
uniform vec4 color;

out vec4 fragColor;

void main() { fragColor = texture(image, uv) * color; }
