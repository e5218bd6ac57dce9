// The data folder's file access for the store's own sources: one path rule and one write path.
#pragma once

#include <string>

#include "store/json.h"

namespace store {

std::string dataFilePath(const std::string& name);
// Atomic; a failure prints one "[store]" line and changes nothing else.
void writeDataText(const std::string& name, const std::string& text, doc::Durability durability);

}  // namespace store
