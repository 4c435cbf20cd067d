#pragma once

// Tuning of skeletal playback, in one place.
namespace Framework {

// Blends: seven keys 0.04 s apart; forward play ends at key 5 (0.2 s, weight 1).
inline constexpr int kBlendKeyCount = 7;
inline constexpr float kBlendKeyStep = 0.04f;
inline constexpr float kBlendWeightStep = 0.2f;
inline constexpr float kBlendHeaderValue = 0.2f;
inline constexpr const char* kBlendNameJoin = ".Blend.To.";

// Springs: each component of the object's motion per frame is clamped to pi/3; the spring is
// damped (ratio 0.3, angular frequency 1) and its time step is ten frame times.
inline constexpr float kMotionClamp = 1.0471976f;
inline constexpr float kSpringDamping = 0.3f;
inline constexpr float kSpringFrequency = 1.0f;
inline constexpr float kSpringTimeScale = 10.0f;

inline constexpr const char* kBindPoseName = "BindPose";

}  // namespace Framework
