// The maker's home page: the built-in address unless the environment names another.
#include <gtest/gtest.h>

#include <cstdlib>

#include "forms/apunit1/model/ApUnit1HomePage.h"

TEST(HomePage, BuiltInAddressUnlessTheEnvironmentSetsOne) {
  unsetenv("KESTRELFRAME_HOMEPAGE_URL");
  EXPECT_EQ(HomePageUrl(), KESTREL_HOMEPAGE_URL);
  setenv("KESTRELFRAME_HOMEPAGE_URL", "", 1);
  EXPECT_EQ(HomePageUrl(), KESTREL_HOMEPAGE_URL);  // empty counts as not set
  setenv("KESTRELFRAME_HOMEPAGE_URL", "http://127.0.0.1:9/", 1);
  EXPECT_EQ(HomePageUrl(), "http://127.0.0.1:9/");
  unsetenv("KESTRELFRAME_HOMEPAGE_URL");
}
