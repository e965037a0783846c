// A .minisig file through the signature check of the update download.
#include <cstddef>
#include <cstdint>

#include "FuzzReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::FeedMinisig(data, size);
  return 0;
}
