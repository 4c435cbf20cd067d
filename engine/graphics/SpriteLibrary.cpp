/*
 * Cuts DDS textures into sprite sheets, lists animations as frame numbers on those sheets, and
 * steps the playback records that point at the animations. An animation stores its sheet's index
 * when it is added and nothing here refreshes it, so CreateSheets has to run before animations are
 * loaded or added. Both tables load the same way: the entries that read well are applied, then the
 * resulting table is formatted again and handed to a RewrittenFile, which later tells the matching
 * save where to write, if anywhere.
 */
#include "graphics/SpriteLibrary.h"

#include <algorithm>

#include "core/Logger.h"
#include "graphics/TextureLibrary.h"

namespace Framework {

// Moves at most one frame per call, however large dt is: with a period of 0.1, a dt of 0.35 still
// advances a single frame.
void StepSpriteInstance(SpriteInstance& instance, float dt) {
  if (!instance.playing) return;
  instance.timer += dt;
  if (instance.timer < instance.framePeriod) return;
  instance.timer = 0.0f;
  const size_t frameCount = instance.animation ? instance.animation->frames.size() : 0;
  // Wraps at the end of the list: position 2 of 3 frames goes to (2 + 1) % 3 = 0. A negative
  // position counts as 0, so the cast to size_t cannot turn it into a huge number.
  if (frameCount > 0) instance.currentFrame = int((size_t(std::max(instance.currentFrame, 0)) + 1) % frameCount);
}

int ShownFrameNumber(const SpriteInstance& instance) {
  if (!instance.animation || instance.animation->frames.empty()) return -1;
  // The position is clamped into the list because currentFrame may have been set for a longer
  // animation: position 7 in frames {4, 5, 6} shows frame 6.
  const size_t position = std::min(size_t(std::max(instance.currentFrame, 0)), instance.animation->frames.size() - 1);
  return instance.animation->frames[position];
}

int ClampedFps(int fps) { return std::max(fps, 1); }

// ---------------------------------------------------------------- sheets

void SpriteLibrary::CreateSheets(const TextureLibrary& textures, bool gpu) {
  // The buffers must go before the records are cleared, since the records hold their only GL names
  // here.
  Release();
  mSheets.clear();
  mSheetByTexture.clear();
  for (int index = 0; index < textures.Count(); ++index) {
    const Texture* texture = textures.Get(index);
    if (!texture->mIsDds || textures.Names()[size_t(index)] == kDefaultTextureName) continue;
    SpriteSheet sheet;
    sheet.mFrameWidth = sheet.mTextureWidth = texture->mWidth;
    sheet.mFrameHeight = sheet.mTextureHeight = texture->mHeight;
    sheet.mTextureIndex = index;
    if (gpu) CreateSheetBuffers(sheet);
    // Taken before the push, the size is the new sheet's index. Skipped textures leave no gap: if
    // only textures 2 and 5 qualify, they get sheets 0 and 1.
    mSheetByTexture[index] = int(mSheets.size());
    mSheets.push_back(sheet);
  }
}

void SpriteLibrary::Release() {
  for (SpriteSheet& sheet : mSheets) ReleaseSheetBuffers(sheet);
}

// The pointer leads into mSheets and is good only until CreateSheets runs again.
SpriteSheet* SpriteLibrary::SheetOfTexture(int textureIndex) {
  const auto found = mSheetByTexture.find(textureIndex);
  return found == mSheetByTexture.end() ? nullptr : &mSheets[size_t(found->second)];
}

const SpriteSheet* SpriteLibrary::Sheet(int sheetIndex) const {
  return sheetIndex >= 0 && sheetIndex < int(mSheets.size()) ? &mSheets[size_t(sheetIndex)] : nullptr;
}

void SpriteLibrary::ApplySheetTable(const std::vector<SheetTableEntry>& entries, const TextureLibrary& textures) {
  mKeptSheetEntries.clear();
  for (const SheetTableEntry& entry : entries) {
    SpriteSheet* sheet = SheetOfTexture(textures.Find(entry.textureName));
    if (!sheet) {
      mKeptSheetEntries.push_back(entry);
      continue;
    }
    // A refused entry is not kept, so the next saved table holds the sheet's own grid instead.
    if (!SetSheetGrid(*sheet, entry.columns, entry.rows))
      LogLinef("Sprite sheet %s: %d x %d frames do not fit its %d x %d texture; it stays one frame",
               entry.textureName.c_str(), entry.columns, entry.rows, sheet->mTextureWidth, sheet->mTextureHeight);
  }
}

std::vector<SheetTableEntry> SpriteLibrary::SheetTable(const TextureLibrary& textures) const {
  std::vector<SheetTableEntry> entries;
  for (const SpriteSheet& sheet : mSheets)
    entries.push_back({textures.Names()[size_t(sheet.mTextureIndex)], SheetColumns(sheet), SheetRows(sheet)});
  entries.insert(entries.end(), mKeptSheetEntries.begin(), mKeptSheetEntries.end());
  return entries;
}

void SpriteLibrary::LoadSpriteSheets(const std::string& path, const TextureLibrary& textures) {
  std::vector<SheetTableEntry> entries;
  std::string text, why;
  const bool read = ReadTableFile(path, text, why);
  const bool whole = read && ParseSheetTable(text, entries, why);
  // Applied even after a failed read: entries is then empty, which changes no grid but still drops
  // the kept entries of an earlier load.
  ApplySheetTable(entries, textures);
  mSheetFile.Read(path, whole, why, FormatSheetTable(SheetTable(textures)));
}

bool SpriteLibrary::SaveSpriteSheets(const std::string& path, const TextureLibrary& textures) const {
  const std::string text = FormatSheetTable(SheetTable(textures));
  const std::string target = mSheetFile.SaveTarget(path, text);
  // An empty target means there is nothing to write, which counts as success.
  return target.empty() || WriteTableFile(target, text);
}

// ---------------------------------------------------------------- 2D animations

int SpriteLibrary::AddAnimation(const std::vector<int>& frames, const std::string& name, const std::string& sheetName,
                                int textureIndex) {
  if (!IsTableName(name)) return -1;
  const int id = int(mAnimationNames.size());
  // Ids run on from 0 without gaps. The map's nodes stay put as it grows, so the animation
  // pointers held by sprite instances remain valid.
  Animation2D& animation = mAnimations[id];
  animation.frames = frames;
  const auto sheet = mSheetByTexture.find(textureIndex);
  animation.sheet = sheet == mSheetByTexture.end() ? -1 : sheet->second;
  animation.sheetName = sheetName;
  mAnimationNames.push_back(name);
  // try_emplace leaves an existing name alone: a second "run" gets its own id, but lookup by name
  // still finds the first.
  mAnimationIdByName.try_emplace(name, id);
  return id;
}

int SpriteLibrary::AddAnimation2D(const std::vector<int>& frames, const std::string& name, int textureIndex,
                                  const TextureLibrary& textures) {
  const bool known = textureIndex >= 0 && textureIndex < textures.Count();
  return AddAnimation(frames, name, known ? textures.Names()[size_t(textureIndex)] : "", textureIndex);
}

// The 0 for an unknown name is also the first animation's id, so callers cannot tell the two apart
// by the result.
int SpriteLibrary::GetAnimation2DIndex(const std::string& name) const {
  const auto found = mAnimationIdByName.find(name);
  return found == mAnimationIdByName.end() ? 0 : found->second;
}

const Animation2D* SpriteLibrary::GetAnimation2D(int id) const {
  const auto found = mAnimations.find(id);
  return found == mAnimations.end() ? nullptr : &found->second;
}

std::vector<Animation2DTableEntry> SpriteLibrary::Animation2DTable() const {
  std::vector<Animation2DTableEntry> entries;
  for (int id = 0; id < Animation2DCount(); ++id) {
    // at() relies on every id below the count having an animation, which holds because
    // AddAnimation fills both containers together.
    const Animation2D& animation = mAnimations.at(id);
    entries.push_back({mAnimationNames[size_t(id)], animation.sheetName, animation.frames});
  }
  return entries;
}

// An unknown sheet name keeps its name for saving and draws on texture 0's sheet, if any.
void SpriteLibrary::LoadAnimations2D(const std::string& path, const TextureLibrary& textures) {
  std::vector<Animation2DTableEntry> entries;
  std::string text, why;
  const bool read = ReadTableFile(path, text, why);
  const bool whole = read && ParseAnimation2DTable(text, entries, why);
  // Entries are added after those already present, so a second load would repeat the animations
  // under new ids.
  for (const Animation2DTableEntry& entry : entries) {
    const int textureIndex = textures.Find(entry.sheetName);
    AddAnimation(entry.frames, entry.name, entry.sheetName, textureIndex >= 0 ? textureIndex : 0);
  }
  mAnimationFile.Read(path, whole, why, FormatAnimation2DTable(Animation2DTable()));
}

bool SpriteLibrary::SaveAnimations2D(const std::string& path, std::string* savedTo) const {
  const std::string text = FormatAnimation2DTable(Animation2DTable());
  const std::string target = mAnimationFile.SaveTarget(path, text);
  // Set before the write, so it names the intended file even when the write then fails.
  if (savedTo) *savedTo = target.empty() ? path : target;
  return target.empty() || WriteTableFile(target, text);
}

// ---------------------------------------------------------------- sprite instances

SpriteInstance& SpriteLibrary::AddSpriteInstance(uint32_t id) {
  SpriteInstance& instance = mInstances[id];
  // An id already in use is reset to a fresh record at the same address. The reference stays valid
  // while other instances are added, until this id is removed.
  instance = SpriteInstance{};
  return instance;
}

void SpriteLibrary::RemoveSpriteInstance(uint32_t id) { mInstances.erase(id); }

SpriteInstance* SpriteLibrary::FindSpriteInstance(uint32_t id) {
  const auto found = mInstances.find(id);
  return found == mInstances.end() ? nullptr : &found->second;
}

void SpriteLibrary::StepSpriteInstances(float dt) {
  for (auto& [id, instance] : mInstances) StepSpriteInstance(instance, dt);
}

}  // namespace Framework
