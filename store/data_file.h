// The one rule for the files of the data folder, shared by the store's sources: where a file is,
// how it is read and how it is written.
#pragma once

#include <string>

#include "store/json.h"

namespace store {

std::string dataFilePath(const std::string& name);
// The parsed file, or Null when it is missing, no regular file, too large or malformed.
doc::Value readFile(const std::string& name);
// Atomic; a failure prints one "[store]" line and changes nothing else.
void writeFile(const std::string& name, const doc::Value& value, doc::Durability durability);
void writeDataText(const std::string& name, const std::string& text, doc::Durability durability);
// Something of that name is in the data folder, whatever it is (a dangling link counts).
bool hasFile(const std::string& name);

}  // namespace store
