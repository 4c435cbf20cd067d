/*
 * Decides which names match the list's filter and which objects a selection stands for. A
 * selection is a list of positions: AddToSelection and ShiftRangeRows help to fill it,
 * SelectedObjects resolves it against the current object list, and TopmostSelected reduces that
 * result. The functions keep no state, so positions must be resolved before the object list
 * changes.
 */
#include "editor/ObjectSelection.h"

#include <algorithm>
#include <cctype>

#include "objects/Composition.h"

namespace Framework {

namespace {

std::string UpperCase(std::string text) {
  // std::toupper is undefined for negative values other than EOF, which a plain char above 127 can
  // be; hence the cast.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool HasSelectedAncestor(const Composition& object, const std::vector<Composition*>& selected) {
  // An object counts as its own descendant in this test, so it must be left out of the comparison.
  for (const Composition* other : selected)
    if (other != &object && other->IsSelfOrDescendant(object.mId)) return true;
  return false;
}

}  // namespace

bool NamePassesFilter(const std::string& name, const std::string& filter, bool ignoreCase) {
  if (filter.empty()) return true;
  if (!ignoreCase) return name.find(filter) != std::string::npos;
  return UpperCase(name).find(UpperCase(filter)) != std::string::npos;
}

std::string FilterForRows(const std::string& filter, bool ignoreCase) {
  return ignoreCase ? UpperCase(filter) : filter;
}

std::vector<int32_t> ShiftRangeRows(int32_t firstRow, int32_t clickedRow) {
  std::vector<int32_t> rows;
  // From row 2 to 5 this gives 3, 4, 5; from 5 to 2 it gives 4, 3, 2. Equal rows take the else
  // branch, whose loop starts below clickedRow and adds nothing.
  if (clickedRow > firstRow)
    for (int32_t row = firstRow + 1; row <= clickedRow; ++row) rows.push_back(row);
  else
    for (int32_t row = firstRow - 1; row >= clickedRow; --row) rows.push_back(row);
  return rows;
}

void AddToSelection(std::vector<int32_t>& selection, int32_t position) {
  if (std::find(selection.begin(), selection.end(), position) == selection.end()) selection.push_back(position);
}

std::vector<Composition*> SelectedObjects(const std::vector<int32_t>& selection,
                                          const std::vector<Composition*>& objects) {
  std::vector<Composition*> selected;
  for (int32_t position : selection) {
    // Drops the -1 of an object that was not found and positions past the end of a list that has
    // shrunk.
    if (position < 0 || size_t(position) >= objects.size()) continue;
    Composition* object = objects[size_t(position)];
    if (std::find(selected.begin(), selected.end(), object) == selected.end()) selected.push_back(object);
  }
  return selected;
}

std::vector<Composition*> TopmostSelected(const std::vector<Composition*>& selected) {
  std::vector<Composition*> topmost;
  for (Composition* object : selected)
    if (!HasSelectedAncestor(*object, selected)) topmost.push_back(object);
  return topmost;
}

}  // namespace Framework
