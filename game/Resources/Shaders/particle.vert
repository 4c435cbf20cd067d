#version 330 core
// A particle: the unit quad's corner, turned to face the camera and scaled by the particle's
// size, at the particle's world position.
layout (location = 0) in vec3 corner;
layout (location = 1) in vec4 positionSize;  // xyz world position, w size
layout (location = 2) in vec4 colour;

uniform mat4 projection;
uniform mat4 view;

out vec2 texCoord;
out vec4 particleColour;

// Sizes are in tenths of a world unit: the default size of 10 is a quad one unit across.
const float kSizeToWorld = 0.1;

void main() {
    vec3 cameraRight = vec3(view[0][0], view[1][0], view[2][0]);
    vec3 cameraUp = vec3(view[0][1], view[1][1], view[2][1]);
    float side = positionSize.w * kSizeToWorld;
    vec3 world = positionSize.xyz + (cameraRight * corner.x + cameraUp * corner.y) * side;
    texCoord = corner.xy + vec2(0.5);
    particleColour = colour;
    gl_Position = projection * view * vec4(world, 1.0);
}
