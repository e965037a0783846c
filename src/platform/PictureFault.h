// What the user is told when a codec refuses a picture: what is wrong and what to do, in
// Japanese, followed by the codec's own detail.
#pragma once
#include <string>

enum class TPictureFault {
  Broken,       // damaged or cut short
  Unsupported,  // a variant of the format the program does not read
  OtherFormat,  // not a file of that format at all
  TooBig,       // more pixels than a picture may have
  Memory,       // not enough memory
};

// The sentences for the fault in a file of format ("JPEG"), then the detail in brackets on a line
// of its own (nothing when detail is empty), e.g. "JPEG のデータが壊れているか、途中で切れて
// います。…\n（libjpeg: Premature end of JPEG file）".
std::string PictureFaultText(TPictureFault fault, const std::string& format, const std::string& detail);
