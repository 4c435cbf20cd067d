// The script generator over arbitrary project files: the bytes are split at the first two NULs
// into StaticVars.cpp, ScriptIncludes.h and ScriptSources.cmake of a scratch project.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "scripting/ScriptGenerator.h"

namespace {

std::filesystem::path gProject;

void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/orx-script-generator-fuzz-XXXXXX";
  if (!mkdtemp(folder)) abort();
  gProject = std::filesystem::path(folder) / "Scripts";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gProject.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
  std::filesystem::remove_all(gProject);
  std::filesystem::create_directories(gProject / "AllScripts");
  std::string parts[3];
  int part = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && part < 2) ++part;
    else parts[part] += char(data[i]);
  }
  Write(gProject / "StaticVars.cpp", parts[0]);
  Write(gProject / "ScriptIncludes.h", parts[1]);
  Write(gProject / "ScriptSources.cmake", parts[2]);

  Framework::ScriptProjectSettings settings;
  settings.folder = gProject.string();
  settings.startIde = false;
  const Framework::ScriptGeneration result = Framework::GenerateScript("Fuzzed", {}, settings);
  if (result.created) {
    std::ifstream file(gProject / "StaticVars.cpp", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.find("\tFuzzed Fuzzed1;\n") == std::string::npos) abort();
    // A second script of the same name is refused now that its files exist.
    if (Framework::GenerateScript("Fuzzed", {}, settings).created) abort();
  }
  return 0;
}
