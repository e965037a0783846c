// The name a save dialog hands back: the rule the desktop's dialog and the tests' double share.
#pragma once
#include <string>

#include "platform/Ui.h"

// typed as it is when it has an extension; otherwise with the extension of the filter chosen in
// d in upper case (its first pattern: "*.jpg;*.jpeg" gives ".JPG"), or with "." + d.DefaultExt
// when that filter names no single extension.
std::string SaveDialogName(const TFileDialog& d, const std::string& typed);
