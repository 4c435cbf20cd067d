#version 330 core
// Metallic-roughness shading (Cook-Torrance with GGX) under the sun, the shadow map and the
// point lights. The maps are scaled by the factors roughF and metalF.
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
  vec4 coefficients[MAX_POINT_LIGHTS];
};

uniform LightBlock dirLight;
uniform LightBlock ambientLight;
uniform PointLightArrays pointLights;
uniform sampler2D shadowMap;
uniform vec3 cameraPos;

uniform sampler2D albedoMap;
uniform sampler2D metallicMap;
uniform sampler2D roughnessMap;
uniform float roughF;
uniform float metalF;
uniform vec3 emissive;

out vec4 color;

const float PI = 3.14159265;

float ShadowAt(vec3 normal, vec3 towardsLight) {
  vec3 projected = lightSpacePosition.xyz / lightSpacePosition.w * 0.5 + 0.5;
  if (projected.x < 0.0 || projected.x > 1.0 || projected.y < 0.0 || projected.y > 1.0 || projected.z > 1.0 ||
      projected.z < 0.0)
    return 0.0;
  float bias = max(0.002 * (1.0 - dot(normal, towardsLight)), 0.0005);
  return projected.z - bias > texture(shadowMap, projected.xy).r ? 1.0 : 0.0;
}

float Distribution(float nDotH, float roughness) {
  float a2 = roughness * roughness * roughness * roughness;
  float d = nDotH * nDotH * (a2 - 1.0) + 1.0;
  return a2 / max(PI * d * d, 1e-6);
}

float GeometrySide(float nDotX, float roughness) {
  float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
  return nDotX / (nDotX * (1.0 - k) + k);
}

vec3 Fresnel(float cosine, vec3 f0) { return f0 + (1.0 - f0) * pow(clamp(1.0 - cosine, 0.0, 1.0), 5.0); }

vec3 Reflected(vec3 normal, vec3 towardsEye, vec3 towardsLight, vec3 radiance, vec3 albedo, float metalness,
               float roughness) {
  vec3 halfway = normalize(towardsEye + towardsLight);
  float nDotL = max(dot(normal, towardsLight), 0.0);
  float nDotV = max(dot(normal, towardsEye), 1e-4);
  vec3 f0 = mix(vec3(0.04), albedo, metalness);
  vec3 fresnel = Fresnel(max(dot(halfway, towardsEye), 0.0), f0);
  float geometry = GeometrySide(nDotV, roughness) * GeometrySide(nDotL, roughness);
  vec3 specular = Distribution(max(dot(normal, halfway), 0.0), roughness) * geometry * fresnel /
                  max(4.0 * nDotV * nDotL, 1e-4);
  vec3 diffuseShare = (vec3(1.0) - fresnel) * (1.0 - metalness);
  return (diffuseShare * albedo / PI + specular) * radiance * nDotL;
}

void main() {
  vec3 normal = normalize(worldNormal);
  vec3 towardsEye = normalize(cameraPos - worldPosition);
  vec3 albedo = texture(albedoMap, uv).rgb;
  float metalness = clamp(texture(metallicMap, uv).r * metalF, 0.0, 1.0);
  float roughness = clamp(texture(roughnessMap, uv).r * roughF, 0.05, 1.0);

  vec3 towardsSun = normalize(-dirLight.direction.xyz);
  float lit = 1.0 - ShadowAt(normal, towardsSun);
  vec3 light = (dirLight.ambient.rgb + ambientLight.ambient.rgb) * albedo;
  light += lit * Reflected(normal, towardsEye, towardsSun, dirLight.diffuse.rgb * PI, albedo, metalness, roughness);

  for (int i = 0; i < pointLights.count && i < MAX_POINT_LIGHTS; ++i) {
    vec3 offset = pointLights.position[i].xyz - worldPosition;
    float range = length(offset);
    vec3 k = pointLights.coefficients[i].xyz;
    float attenuation = 1.0 / max(k.x + k.y * range + k.z * range * range, 1e-4);
    vec3 radiance = pointLights.diffuse[i].rgb * attenuation * PI;
    light += pointLights.ambient[i].rgb * albedo * attenuation;
    light += Reflected(normal, towardsEye, offset / max(range, 1e-4), radiance, albedo, metalness, roughness);
  }
  color = vec4(light + emissive, 1.0);
}
