/*
 * Picks the home page address, the environment's override first.
 */
#include "forms/apunit1/model/ApUnit1HomePage.h"

#include <cstdlib>

std::string HomePageUrl() {
  const char* env = std::getenv("KESTRELFRAME_HOMEPAGE_URL");
  return env && *env ? env : KESTREL_HOMEPAGE_URL;
}
