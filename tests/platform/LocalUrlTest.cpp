// File addresses from the desktop (the command line, drops) turned into the bytes of local paths.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/LocalUrl.h"

TEST(LocalFileOfUri, FileAddressesNameLocalFilesByteForByte) {
  struct Case {
    const char* uri;
    std::optional<std::string> file;
  } cases[] = {
      {"file:///home/u/photo.jpg", "/home/u/photo.jpg"},
      {"file:///home/u/my%20photo%2342.jpg", "/home/u/my photo#42.jpg"},
      {"file:///tmp/%E5%86%99%E7%9C%9F.jpg", "/tmp/写真.jpg"},
      {"file:///tmp/%82%A0.jpg", "/tmp/\x82\xA0.jpg"},  // a Shift-JIS name stays its bytes
      {"file://localhost/tmp/a.jpg", "/tmp/a.jpg"},
      {"FILE:///tmp/a.jpg", "/tmp/a.jpg"},
      {"file:/tmp/a.jpg", "/tmp/a.jpg"},
      {"file:///tmp/a.jpg#fragment", "/tmp/a.jpg"},
      {"file:///tmp/100%.jpg", "/tmp/100%.jpg"},  // a lone percent sign is kept
      {"file://otherhost/tmp/a.jpg", std::nullopt},
      {"file://", std::nullopt},
      {"file:///tmp/a%00b.jpg", std::nullopt},
      {"http://example.org/a.jpg", std::nullopt},
      {"/tmp/a.jpg", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(LocalFileOfUri(c.uri), c.file);
  }
}
