#pragma once
#include <cstddef>
#include <cstdint>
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

// One factory for the whole run with every engine component type registered, installed as
// gFactory; its level is cleared before it is returned.
Framework::GameObjectFactory& ClearedFactory();

// A failed round trip or broken promise: the message, then abort (the fuzzer keeps the input).
void Check(bool holds, const char* what);

}  // namespace OrxFuzz
