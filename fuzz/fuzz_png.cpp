// A PNG file through the PNG reader, small pictures back through the encoder.
#include <cstddef>
#include <cstdint>

#include "FuzzReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::FeedPng(data, size);
  return 0;
}
