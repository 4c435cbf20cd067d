#version 330 core
// Depth only: the framebuffer has no colour output.
void main() {}
