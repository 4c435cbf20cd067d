#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/RewrittenFile.h"
#include "graphics/SpriteSheet.h"
#include "graphics/SpriteTables.h"

namespace Framework {

class TextureLibrary;

// A named list of frame numbers on one sheet.
struct Animation2D {
  std::vector<int> frames;  // indices into the sheet's grid
  int sheet = -1;           // index into the sprite sheets; -1 when the texture has none
  std::string sheetName;    // the texture's name, as read (kept for unknown names)
};

// The playback record of one SpriteAnimation component.
struct SpriteInstance {
  int fps = 1;
  int currentFrame = 0;  // position in the animation's frame list
  float timer = 0.0f;    // seconds
  float framePeriod = 1.0f;
  bool playing = false;
  bool visible = false;
  const Animation2D* animation = nullptr;  // into the library's animations, which never move
  std::string animationName;
};

// Advances a playing instance by dt: when its timer reaches the frame period, the timer
// restarts at 0 (the excess is dropped) and the next frame shows. An animation without frames
// stays where it is.
void StepSpriteInstance(SpriteInstance& instance, float dt);

// The frame number the instance shows, or -1 when it has nothing to show.
int ShownFrameNumber(const SpriteInstance& instance);

// Frames per second of at least 1 (a saved 0 or below would give an endless or negative period).
int ClampedFps(int fps);

// The renderer's 2D content: one sprite sheet per DDS texture, the 2D animations on them (ids 0,
// 1, 2... in adding order, never removed) and the playback records of the sprite components.
class SpriteLibrary {
 public:
  // One sheet per DDS texture of the library, in texture order, each one frame. With gpu off
  // no GL object is made.
  void CreateSheets(const TextureLibrary& textures, bool gpu);
  void Release();  // GL objects of the sheets

  // The sheet whose texture index is the texture's; null for TGA textures and "default".
  SpriteSheet* SheetOfTexture(int textureIndex);
  const SpriteSheet* Sheet(int sheetIndex) const;
  const std::vector<SpriteSheet>& Sheets() const { return mSheets; }

  // The tables. Loading reads the file (created empty when missing) and applies the entries
  // that read well; saving replaces the file atomically and returns false when it could not.
  // A file not read whole is kept (see RewrittenFile): an unchanged table writes nothing, a
  // changed one goes beside it. savedTo receives the file that holds the table.
  void LoadSpriteSheets(const std::string& path, const TextureLibrary& textures);
  bool SaveSpriteSheets(const std::string& path, const TextureLibrary& textures) const;
  void LoadAnimations2D(const std::string& path, const TextureLibrary& textures);
  bool SaveAnimations2D(const std::string& path, std::string* savedTo = nullptr) const;

  // The tables as entries, for the file and for tests. A sheet entry naming no sheet is kept
  // and written back after the sheets; a grid below 1 or above the texture is refused.
  void ApplySheetTable(const std::vector<SheetTableEntry>& entries, const TextureLibrary& textures);
  std::vector<SheetTableEntry> SheetTable(const TextureLibrary& textures) const;
  std::vector<Animation2DTableEntry> Animation2DTable() const;

  // Adds an animation on a texture's sheet and returns its id; -1 (nothing added) for a name
  // that is empty or holds white space, which the table could not read back. The editor's
  // animation manager calls this.
  int AddAnimation2D(const std::vector<int>& frames, const std::string& name, int textureIndex,
                     const TextureLibrary& textures);
  // The id of the first animation of that name; 0 when the name is unknown.
  int GetAnimation2DIndex(const std::string& name) const;
  const Animation2D* GetAnimation2D(int id) const;
  int Animation2DCount() const { return int(mAnimationNames.size()); }
  const std::vector<std::string>& Animation2DNames() const { return mAnimationNames; }

  // Sprite instances by the component's id.
  SpriteInstance& AddSpriteInstance(uint32_t id);
  void RemoveSpriteInstance(uint32_t id);
  SpriteInstance* FindSpriteInstance(uint32_t id);
  size_t SpriteInstanceCount() const { return mInstances.size(); }
  // Steps every playing instance by dt.
  void StepSpriteInstances(float dt);

 private:
  int AddAnimation(const std::vector<int>& frames, const std::string& name, const std::string& sheetName,
                   int textureIndex);

  std::vector<SpriteSheet> mSheets;
  std::unordered_map<int, int> mSheetByTexture;  // texture index -> sheet index
  std::vector<SheetTableEntry> mKeptSheetEntries;  // entries naming no sheet, saved back as read
  std::map<int, Animation2D> mAnimations;
  std::vector<std::string> mAnimationNames;  // position = id
  std::unordered_map<std::string, int> mAnimationIdByName;
  std::unordered_map<uint32_t, SpriteInstance> mInstances;
  RewrittenFile mSheetFile;
  RewrittenFile mAnimationFile;
};

}  // namespace Framework
