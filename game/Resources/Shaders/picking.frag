#version 330 core
// The colour code of the drawn object's pick number.
uniform vec4 pickingColor;

out vec4 color;

void main() { color = pickingColor; }
