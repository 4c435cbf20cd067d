#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The object list's rules on names and rows, kept apart from the widgets so that they can be
// checked on their own.
namespace Framework {

class Composition;

// The name filter: a case-sensitive substring test, or with ignoreCase both upper-cased first.
// An empty filter passes every name.
bool NamePassesFilter(const std::string& name, const std::string& filter, bool ignoreCase);
// The filter text as the rows match against it: upper-cased when case is ignored.
std::string FilterForRows(const std::string& filter, bool ignoreCase);

// The rows a Shift+click adds, in order: down from first + 1 to clicked, or up from first - 1
// to clicked. Empty when they are the same row.
std::vector<int32_t> ShiftRangeRows(int32_t firstRow, int32_t clickedRow);

// Adds a position unless it is there already; the selection never holds one twice.
void AddToSelection(std::vector<int32_t>& selection, int32_t position);

// The objects at the valid positions of a selection, in selection order, each once.
std::vector<Composition*> SelectedObjects(const std::vector<int32_t>& selection,
                                          const std::vector<Composition*>& objects);
// The selected objects less those whose ancestor is selected too: destroying or cloning an
// ancestor takes its descendants along, so each of them is handled once.
std::vector<Composition*> TopmostSelected(const std::vector<Composition*>& selected);

}  // namespace Framework
