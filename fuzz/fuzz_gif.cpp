// A GIF file through the GIF reader (first frame).
#include <cstddef>
#include <cstdint>

#include "FuzzReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::FeedGif(data, size);
  return 0;
}
