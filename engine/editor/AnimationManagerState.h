#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// What the Animation Manager keeps for the whole run: the texture it works on, the frames
// picked from that texture's sprite sheet, the name and speed of the animation being built, and
// the preview that plays the picked frames.
namespace Framework {

struct SpriteSheet;

inline constexpr size_t kMaxChosenFrames = 64;
inline constexpr int kAnimationNameSize = 64;
// The preview steps by a sixtieth of a second per drawn frame, whatever the frame's real length.
inline constexpr float kPreviewFrameStep = 0.016667f;

// The sheet's frame count: its columns times its rows (one for a sheet with no grid).
int SheetFrameCount(const SpriteSheet& sheet);

struct AnimationManagerState {
  int32_t textureChoice = 0;
  int32_t previousTextureChoice = 0;
  std::vector<int32_t> chosenFrames;  // at most kMaxChosenFrames
  char animationName[kAnimationNameSize] = {};
  int32_t framesPerSecond = 0;

  std::vector<int32_t> playList;  // the chosen frames when playing started
  uint32_t playPosition = 0;
  bool playing = false;
  float timer = 0.0f;
  float frameInterval = 1.0f;
  int32_t previewFrame = 0;

  // Another texture in the combo starts a new animation: the chosen frames are emptied.
  void FollowTextureChoice();
  // Appends a frame; false (nothing added) once kMaxChosenFrames are chosen.
  bool ChooseFrame(int32_t frame);
  void RemoveChosenAt(size_t position);
  // One drawn frame of the preview with the state of its two buttons: "Play" with frames chosen
  // starts from the first one, "Stop" stops, otherwise a playing preview advances.
  void StepPreview(bool playPressed, bool stopPressed);
};

// The manager's values for the whole run.
extern AnimationManagerState gAnimationManager;

// "Confirm" of "Save Animation": the chosen frames under the name on the chosen texture go to
// the renderer's table, which is written to its file at once; the console says where (or that
// the write failed). Returns the new id; -1 when there was nothing to register (neither
// frames nor a name) or the name was refused (with an "[ERROR]" line).
int RegisterChosenAnimation(const AnimationManagerState& manager);

}  // namespace Framework
