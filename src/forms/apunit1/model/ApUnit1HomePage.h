// The maker's home page, opened from the credit line of the status bar.
#pragma once
#include <string>

// KESTRELFRAME_HOMEPAGE_URL when the environment sets it (not empty), else the address the
// program was built with.
std::string HomePageUrl();
