// The leading bytes of a JPEG file through the EXIF reader, thumbnail decoding included.
#include <cstddef>
#include <cstdint>

#include "FuzzReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::FeedExif(data, size);
  return 0;
}
