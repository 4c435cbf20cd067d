// A saved-values file loaded and saved; the saved file loads and saves back to the same bytes.
#include "FuzzSupport.h"
#include "scripting/SavedData.h"

using namespace Framework;

namespace {

std::string LoadAndSave(const std::string& source, const std::string& target) {
  SavedData values;
  if (!values.Load(source)) return {};
  OrxFuzz::Check(values.Save(target), "the values could not be saved");
  return OrxFuzz::ReadFile(target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OrxFuzz::CheckSaveIsStable(data, size, LoadAndSave);
  return 0;
}
