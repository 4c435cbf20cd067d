/*
 * Holds the Animation Manager's logic apart from its drawing. The dialog feeds clicks into one
 * shared state: picks build a list of frames, the preview plays a copy of that list, and
 * registering hands the list, name and texture to the renderer.
 */
#include "editor/AnimationManagerState.h"

#include "core/Console.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/SpriteSheet.h"

namespace Framework {

AnimationManagerState gAnimationManager;

int SheetFrameCount(const SpriteSheet& sheet) { return SheetColumns(sheet) * SheetRows(sheet); }

void AnimationManagerState::FollowTextureChoice() {
  // Runs on every drawn frame, so without this test the picks would be emptied each time.
  if (textureChoice == previousTextureChoice) return;
  chosenFrames.clear();
  previousTextureChoice = textureChoice;
}

bool AnimationManagerState::ChooseFrame(int32_t frame) {
  if (chosenFrames.size() >= kMaxChosenFrames) return false;
  chosenFrames.push_back(frame);
  return true;
}

void AnimationManagerState::RemoveChosenAt(size_t position) {
  if (position < chosenFrames.size()) chosenFrames.erase(chosenFrames.begin() + std::ptrdiff_t(position));
}

void AnimationManagerState::StepPreview(bool playPressed, bool stopPressed) {
  // Zero or fewer frames per second would give an endless or negative interval: one a second.
  frameInterval = 1.0f / float(ClampedFps(framesPerSecond));
  if (playPressed && !chosenFrames.empty()) {
    // A copy, so adding or removing picks does not disturb a preview that is playing.
    playList = chosenFrames;
    playPosition = 0;
    playing = true;
    previewFrame = playList.front();
  } else if (stopPressed) {
    playing = false;
  } else if (playing && !playList.empty()) {
    timer += kPreviewFrameStep;
    if (timer >= frameInterval) {
      ++playPosition;
      // The position counts on and is wrapped here: with 3 frames, position 4 shows entry 1.
      previewFrame = playList[playPosition % playList.size()];
      // The excess is dropped: at 24 a second the interval is 0.0417, reached on the third step
      // (0.05).
      timer = 0.0f;
    }
  }
}

int RegisterChosenAnimation(const AnimationManagerState& manager) {
  if (manager.chosenFrames.empty() && manager.animationName[0] == '\0') return -1;
  if (!gGraphics) return -1;
  const std::vector<int> frames(manager.chosenFrames.begin(), manager.chosenFrames.end());
  const int id = gGraphics->AddAnimation2D(frames, manager.animationName, manager.textureChoice);
  if (id < 0) {
    ConsoleLinef("[ERROR] \"%s\" cannot name an animation: it must be one word.", manager.animationName);
    return id;
  }
  std::string savedTo;
  // A failed write still returns the new id.
  if (gGraphics->SaveAnimations2D(&savedTo))
    ConsoleLinef("Animation \"%s\" saved to %s", manager.animationName, savedTo.c_str());
  else
    ConsoleLinef("[ERROR] Animation \"%s\" was not saved to %s; see the log for why.", manager.animationName,
                 savedTo.c_str());
  return id;
}

}  // namespace Framework
