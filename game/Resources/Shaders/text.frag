#version 330 core
in vec2 uv;

uniform sampler2D text;
uniform vec3 textColor;

out vec4 color;

// The glyph's coverage is its alpha.
void main() { color = vec4(textColor, texture(text, uv).r); }
