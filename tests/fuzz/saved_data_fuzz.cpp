// A saved-values file loaded and saved; the saved file loads and saves back to the same bytes.
#include "FuzzSupport.h"
#include "scripting/SavedData.h"

using namespace Framework;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = OrxFuzz::ScratchPath("input.txt");
  static const std::string first = OrxFuzz::ScratchPath("first.txt");
  static const std::string second = OrxFuzz::ScratchPath("second.txt");
  OrxFuzz::WriteFile(input, data, size);
  SavedData values;
  if (!values.Load(input)) return 0;
  OrxFuzz::Check(values.Save(first), "the values could not be saved");
  SavedData again;
  OrxFuzz::Check(again.Load(first) && again.Save(second), "saved values did not load and save again");
  OrxFuzz::Check(OrxFuzz::ReadFile(first) == OrxFuzz::ReadFile(second), "save, load, save gave other bytes");
  return 0;
}
