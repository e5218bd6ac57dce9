// Shared by the loader fuzzers: a scratch data folder and a way to put the fuzzer's bytes in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzstore {

// Writes the bytes as the named file of the data folder, replacing what was there.
void putFile(const std::string& name, const uint8_t* data, size_t size);
// Removes the named file of the data folder, if it exists.
void removeFile(const std::string& name);
// Reports a broken property with the input's file name and stops the run as a finding.
[[noreturn]] void fail(const char* what);

}  // namespace fuzzstore
