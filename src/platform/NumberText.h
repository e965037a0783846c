// Numbers typed into edit boxes, read the way the C library's atol reads them.
#pragma once
#include <string>

// Leading blanks, an optional sign, then the digits up to the first other character; 0 when
// there are none. The magnitude saturates at 2^40, so a long run of digits cannot overflow.
long long ReadLeadingInteger(const std::string& text);
