#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 uv;
in vec4 lightSpacePosition;

struct LightBlock {
  vec4 direction;
  vec4 ambient;
  vec4 diffuse;
  vec4 specular;
};

#define MAX_POINT_LIGHTS 80
struct PointLightArrays {
  int count;
  vec4 position[MAX_POINT_LIGHTS];
  vec4 ambient[MAX_POINT_LIGHTS];
  vec4 diffuse[MAX_POINT_LIGHTS];
  vec4 specular[MAX_POINT_LIGHTS];
  vec4 coefficients[MAX_POINT_LIGHTS];  // constant, linear, quadratic
};

#define MAX_SPOT_LIGHTS 30
struct SpotLightArrays {
  int count;
  vec4 position[MAX_SPOT_LIGHTS];
  vec4 direction[MAX_SPOT_LIGHTS];
  vec4 ambient[MAX_SPOT_LIGHTS];
  vec4 diffuse[MAX_SPOT_LIGHTS];
  vec4 specular[MAX_SPOT_LIGHTS];
  vec4 coefficients[MAX_SPOT_LIGHTS];
  vec2 angles[MAX_SPOT_LIGHTS];  // cosines of the inner and outer cone angles
  float falloff[MAX_SPOT_LIGHTS];
};

uniform LightBlock dirLight;
uniform SpotLightArrays spotLights;
uniform LightBlock ambientLight;
uniform PointLightArrays pointLights;
uniform sampler2D shadowMap;
uniform vec3 cameraPos;

uniform sampler2D diffuseMap;
uniform sampler2D specularMap;
uniform sampler2D shinynessMap;
uniform float shinyIndex;
uniform vec3 emissive;
uniform float alpha;

out vec4 color;

// 1 in shadow, 0 lit. Points outside the light's volume are lit.
float ShadowAt(vec3 normal, vec3 towardsLight) {
  vec3 projected = lightSpacePosition.xyz / lightSpacePosition.w * 0.5 + 0.5;
  if (projected.x < 0.0 || projected.x > 1.0 || projected.y < 0.0 || projected.y > 1.0 || projected.z > 1.0 ||
      projected.z < 0.0)
    return 0.0;
  float bias = max(0.002 * (1.0 - dot(normal, towardsLight)), 0.0005);
  return projected.z - bias > texture(shadowMap, projected.xy).r ? 1.0 : 0.0;
}

vec3 Specular(vec3 normal, vec3 towardsLight, vec3 towardsEye, float exponent) {
  vec3 halfway = normalize(towardsLight + towardsEye);
  return vec3(pow(max(dot(normal, halfway), 0.0), exponent));
}

void main() {
  vec3 normal = normalize(worldNormal);
  vec3 towardsEye = normalize(cameraPos - worldPosition);
  vec4 albedo = texture(diffuseMap, uv);
  float specularStrength = 0.5 * texture(specularMap, uv).r;
  float exponent = max(shinyIndex * 32.0 * texture(shinynessMap, uv).r, 1.0);

  vec3 towardsSun = normalize(-dirLight.direction.xyz);
  float sunFacing = max(dot(normal, towardsSun), 0.0);
  float lit = 1.0 - ShadowAt(normal, towardsSun);
  vec3 light = (dirLight.ambient.rgb + ambientLight.ambient.rgb) * albedo.rgb;
  light += lit * sunFacing * dirLight.diffuse.rgb * albedo.rgb;
  light += lit * specularStrength * dirLight.specular.rgb * Specular(normal, towardsSun, towardsEye, exponent);

  for (int i = 0; i < pointLights.count && i < MAX_POINT_LIGHTS; ++i) {
    vec3 offset = pointLights.position[i].xyz - worldPosition;
    float range = length(offset);
    vec3 towardsLight = offset / max(range, 1e-4);
    vec3 k = pointLights.coefficients[i].xyz;
    float attenuation = 1.0 / max(k.x + k.y * range + k.z * range * range, 1e-4);
    vec3 pointLight = pointLights.ambient[i].rgb * albedo.rgb;
    pointLight += max(dot(normal, towardsLight), 0.0) * pointLights.diffuse[i].rgb * albedo.rgb;
    pointLight += specularStrength * pointLights.specular[i].rgb * Specular(normal, towardsLight, towardsEye, exponent);
    light += attenuation * pointLight;
  }
  for (int i = 0; i < spotLights.count && i < MAX_SPOT_LIGHTS; ++i) {
    vec3 offset = spotLights.position[i].xyz - worldPosition;
    float range = length(offset);
    vec3 towardsLight = offset / max(range, 1e-4);
    float cosine = dot(-towardsLight, normalize(spotLights.direction[i].xyz));
    float cone = clamp((cosine - spotLights.angles[i].y) / max(spotLights.angles[i].x - spotLights.angles[i].y, 1e-4),
                       0.0, 1.0);
    vec3 k = spotLights.coefficients[i].xyz;
    float attenuation = pow(cone, max(spotLights.falloff[i], 1.0)) /
                        max(k.x + k.y * range + k.z * range * range, 1e-4);
    vec3 spotLight = spotLights.ambient[i].rgb * albedo.rgb;
    spotLight += max(dot(normal, towardsLight), 0.0) * spotLights.diffuse[i].rgb * albedo.rgb;
    spotLight += specularStrength * spotLights.specular[i].rgb * Specular(normal, towardsLight, towardsEye, exponent);
    light += attenuation * spotLight;
  }
  color = vec4(light + emissive, alpha);
}
