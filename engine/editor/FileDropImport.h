#pragma once
#include <string>

// What a dropped file becomes: the popup its extension chooses, and the copy into the content
// folder that saving that popup makes.
namespace Framework {

enum class DropKind { Model, Sound, Video, NotSupported };

// The part of the path after its last separator ("/" or "\"); the whole path without one.
std::string DroppedFileName(const std::string& path);
// The part of the file name after its last "."; empty when it has none (so a file named only
// "modl" is not taken for a model). Case counts: ".MODL" is not ".modl".
std::string DroppedFileExtension(const std::string& fileName);
DropKind DropKindOfExtension(const std::string& extension);
// "FileDropModel", "FileDropSound", "FileDropVideo" or "NOTSUPPORTED".
const char* DropPopupTitle(DropKind kind);
// The content folder a kind is copied into ("Resources/Models/", ...); empty for NotSupported.
const char* DropFolder(DropKind kind);
// The model name of a saved model file: its name cut at the first ".modl".
std::string ImportedModelName(const std::string& savedName);

// True when saving the drop under the name would replace another file of the folder (a file
// dropped onto itself replaces nothing; a refused name is CopyDroppedFile's to report).
bool ImportWouldReplace(const std::string& droppedPath, const std::string& folder, const std::string& name);

// Copies the dropped file to folder + name, replacing a file of that name whole (through a
// temporary file, so a failed copy leaves the old one). Names with separators, "..", control
// characters or nothing are refused; a file dropped onto itself is left as it is (and counts as
// imported). False with an "[ERROR]" console line when nothing was imported.
bool CopyDroppedFile(const std::string& droppedPath, const std::string& folder, const std::string& name);

// Loads what a saved import became (a model into the renderer's library, a sound into the
// sound system) and rescans the resource index.
void LoadImportedFile(DropKind kind, const std::string& folder, const std::string& name);

}  // namespace Framework
