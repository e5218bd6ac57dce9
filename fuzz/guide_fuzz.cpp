// Fuzzes the guide's record loader: any file gives a record with only known lines seen, and
// saving that record into an empty folder loads it back.
#include <cstddef>
#include <cstdint>

#include "fuzz/loader_fuzz.h"
#include "store/guide.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzstore::putFile("guide.json", data, size);
  const store::GuideRecord r = store::loadGuide();
  if ((r.seen & ~store::kGuideSeenMask) != 0) fuzzstore::fail("a line the game does not know is seen");
  fuzzstore::removeFile("guide.json");
  store::saveGuide(r);
  if (!(store::loadGuide() == r)) fuzzstore::fail("saved record loads differently");
  return 0;
}
