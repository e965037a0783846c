// The desktop's Trash, as freedesktop.org describes it: each trashed file sits in files/ of a
// Trash folder with a record in info/ of where it came from and when, so a file manager lists it
// and puts it back.
#pragma once
#include <string>

// Moves the file (a link itself, not what it names) to the Trash of its file system: the home
// Trash $XDG_DATA_HOME/Trash (else ~/.local/share/Trash) for the file system of the data home,
// else $topdir/.Trash/<uid> (when an administrator made a sticky $topdir/.Trash) or
// $topdir/.Trash-<uid> at the top of the file's own file system. A name the Trash holds already
// gets ".2", ".3", ... False, with the reason in *error, when no Trash can take it: the file then
// stays where it is and no record is left.
bool MoveToTrash(const std::string& name, std::string* error = nullptr);
