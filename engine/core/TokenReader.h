#pragma once
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "math/gmath.h"

namespace Framework {

// A blank-separated token stream over one file's text.
class TokenReader {
 public:
  explicit TokenReader(const std::string& text) : mStream(text), mSize(text.size()) {}

  bool Ok() const { return !mStream.fail(); }
  void DiscardLine() { mStream.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }
  void Label() {
    std::string ignored;
    mStream >> ignored;
  }
  // The rest of this line, one more whole line, then a label.
  void SkipGap() {
    DiscardLine();
    DiscardLine();
    Label();
  }
  template <typename T>
  T Read() {
    T value{};
    mStream >> value;
    return value;
  }
  void ReadFloats(float* values, int count) {
    for (int i = 0; i < count; ++i) mStream >> values[i];
  }
  // Sixteen numbers written row by row into a column-major matrix.
  gmath::mat4 ReadMatrixRows() {
    gmath::mat4 matrix;
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) mStream >> matrix.at(row, column);
    return matrix;
  }
  // A count is plausible when that many groups of `numbersEach` tokens (two characters at least
  // each) fit in the text; this stops a corrupt count from sizing a huge list.
  bool Fits(int64_t count, int numbersEach) const {
    return count >= 0 && count <= (int64_t(mSize) + 1) / (int64_t(numbersEach) * 2);
  }

 private:
  std::istringstream mStream;
  size_t mSize;
};

}  // namespace Framework
