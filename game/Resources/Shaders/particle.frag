#version 330 core
in vec2 texCoord;
in vec4 particleColour;

uniform sampler2D image;

out vec4 FragColor;

void main() {
    vec4 texel = texture(image, texCoord) * particleColour;
    // Clear texels write no depth, so particles behind a quad's corners still show.
    if (texel.a < 0.01) discard;
    FragColor = texel;
}
