/*
 * Turns a dropped path into a file of a content folder and then into a loaded resource. The path
 * is cut to its file name, and the extension picks a DropKind, which in turn picks the popup title
 * and the folder. On saving, ImportWouldReplace is asked first, CopyDroppedFile then makes the
 * copy, and LoadImportedFile follows only when that returned true. Folder and name are joined as
 * they are, so a folder must end with its separator.
 */
#include "editor/FileDropImport.h"

#include <filesystem>
#include <system_error>

#include "audio/SoundSystem.h"
#include "core/Console.h"
#include "core/ResourceIndex.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/MeshFile.h"
#include "objects/LevelFile.h"
#include "platform/AtomicFile.h"

namespace Framework {

namespace {

constexpr const char* kModelExtension = ".modl";

// True when both paths name one existing file (a link or another spelling of the same path).
bool SameFile(const std::string& a, const std::string& b) {
  // The error_code overload reports a failure instead of throwing. When the target does not exist
  // yet the answer is false, so a first import goes on to the copy.
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

void LoadImportedModel(const std::string& path, const std::string& savedName) {
  MeshData mesh;
  // A file that is not a mesh is refused by the reader, which logs why; nothing is added.
  if (!LoadModelFile(path, mesh)) return;
  ConsoleLine(path);
  // The mesh is moved into the library under the saved name, not the dropped one. Without a
  // renderer it is discarded.
  if (gGraphics) gGraphics->mModels.AddModel(ImportedModelName(savedName), std::move(mesh));
}

}  // namespace

std::string DroppedFileName(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string DroppedFileExtension(const std::string& fileName) {
  // Only the last dot counts: "theme.v2.ogg" gives "ogg", and "theme." gives an empty string,
  // which ends as NotSupported.
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
}

DropKind DropKindOfExtension(const std::string& extension) {
  if (extension == "modl") return DropKind::Model;
  if (extension == "ogg") return DropKind::Sound;
  if (extension == "mp4") return DropKind::Video;
  return DropKind::NotSupported;
}

const char* DropPopupTitle(DropKind kind) {
  switch (kind) {
    case DropKind::Model: return "FileDropModel";
    case DropKind::Sound: return "FileDropSound";
    case DropKind::Video: return "FileDropVideo";
    case DropKind::NotSupported: break;
  }
  return "NOTSUPPORTED";
}

const char* DropFolder(DropKind kind) {
  switch (kind) {
    case DropKind::Model: return "Resources/Models/";
    case DropKind::Sound: return "Resources/Sounds/";
    case DropKind::Video: return "Resources/Video/";
    case DropKind::NotSupported: break;
  }
  return "";
}

std::string ImportedModelName(const std::string& savedName) {
  // With no ".modl" in the name, find returns npos and substr keeps all of it: "crate.modl" and
  // "crate" both give "crate".
  return savedName.substr(0, savedName.find(kModelExtension));
}

bool ImportWouldReplace(const std::string& droppedPath, const std::string& folder, const std::string& name) {
  if (!IsValidLevelName(name)) return false;
  const std::string target = folder + name;
  std::error_code error;
  return std::filesystem::exists(target, error) && !SameFile(droppedPath, target);
}

bool CopyDroppedFile(const std::string& droppedPath, const std::string& folder, const std::string& name) {
  // The same rule as level names: the name must stay a file inside the folder.
  if (!IsValidLevelName(name)) {
    ConsoleLinef("[ERROR] \"%s\" cannot be an imported file's name: no separators, \"..\" or nothing.",
                 name.c_str());
    return false;
  }
  const std::string target = folder + name;
  if (SameFile(droppedPath, target)) return true;  // already in place: a copy onto itself would empty it
  std::string reason;
  if (!Platform::ReplaceFileWithCopy(droppedPath, target, reason)) {
    ConsoleLinef("[ERROR] Could not copy %s to %s: %s", droppedPath.c_str(), target.c_str(), reason.c_str());
    return false;
  }
  return true;
}

void LoadImportedFile(DropKind kind, const std::string& folder, const std::string& name) {
  const std::string path = folder + name;
  // A video has no loading step here; the rescan below is all it gets.
  if (kind == DropKind::Model) LoadImportedModel(path, name);
  else if (kind == DropKind::Sound && gSoundSystem) gSoundSystem->LoadSound(path, false, false);
  ScanResources();
}

}  // namespace Framework
