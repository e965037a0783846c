// A JPEG file through the JPEG decoder, and the decoded picture through the encoder.
#include <cstddef>
#include <cstdint>

#include "FuzzReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::FeedJpeg(data, size);
  return 0;
}
