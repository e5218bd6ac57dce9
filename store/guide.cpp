// The guide's record: guide.json in the data folder.
#include "store/guide.h"

#include <cmath>
#include <cstdio>

#include "store/data_file.h"
#include "store/json.h"

namespace store {

namespace {

constexpr const char* kFile = "guide.json";

// False for a member that is there but of the wrong kind or out of range: the file is damaged.
bool readSeen(const doc::Value& m, unsigned* seen) {
  if (m.kind == doc::Value::Null) return true;
  if (m.kind != doc::Value::Number || !std::isfinite(m.number) || m.number < 0 ||
      m.number > kGuideSeenMask || m.number != std::floor(m.number))
    return false;
  *seen = static_cast<unsigned>(m.number);
  return true;
}

}  // namespace

GuideRecord loadGuide() {
  GuideRecord r;
  if (!hasFile(kFile)) return r;
  const doc::Value v = readFile(kFile);
  GuideRecord read;
  bool sound = v.kind == doc::Value::Object;
  if (sound) {
    const doc::Value& on = v["enabled"];
    if (on.kind == doc::Value::Bool)
      read.enabled = on.boolean;
    else if (on.kind != doc::Value::Null)
      sound = false;
    sound = sound && readSeen(v["seen"], &read.seen);
  }
  if (!sound) {
    std::fprintf(stderr, "[store] %s ist beschaedigt, die Anleitung beginnt von vorn\n", kFile);
    return r;
  }
  return read;
}

void saveGuide(const GuideRecord& record) {
  doc::Value v;
  v.kind = doc::Value::Object;
  v.members["enabled"] = doc::boolean(record.enabled);
  v.members["seen"] = doc::number(record.seen & kGuideSeenMask);
  writeFile(kFile, v, doc::Durability::Synced);
}

}  // namespace store
