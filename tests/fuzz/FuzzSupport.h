#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Framework {
class GameObjectFactory;
}

// What the fuzz targets share: scratch files for readers that take a path, the object factory
// with every component type, and a check that stops the run loudly.
namespace OrxFuzz {

// A path in this process's own scratch folder (made on first use, removed at exit).
std::string ScratchPath(const std::string& name);
// Writes the bytes as the whole file at path.
void WriteFile(const std::string& path, const uint8_t* data, size_t size);
std::string ReadFile(const std::string& path);

// One factory for the whole run (pools of 64) with every engine component type registered,
// installed as gFactory; its level is cleared before it is returned.
Framework::GameObjectFactory& ClearedFactory();

// Reads the input (written to a scratch file) and saves it with loadAndSave(source, target),
// which returns the saved file's text, or "" when the source was refused; what it saved must
// load and save back to the same text.
using LoadAndSave = std::function<std::string(const std::string& source, const std::string& target)>;
void CheckSaveIsStable(const uint8_t* data, size_t size, const LoadAndSave& loadAndSave);

// A failed round trip or broken promise: the message, then abort (the fuzzer keeps the input).
void Check(bool holds, const char* what);

}  // namespace OrxFuzz
