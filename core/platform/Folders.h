#pragma once

// The two per-user and per-installation places where the program keeps its files. Paths are
// UTF-8 on every platform.

#include <string>

namespace quillarc {

// The folder under which per-user configuration lives, without a trailing separator; empty
// when the system names none. Freedesktop systems: $XDG_CONFIG_HOME when it is set to an
// absolute path, else $HOME/.config. Windows: the local application-data folder.
std::string userConfigBase();

// The folder that holds the running executable, with a trailing separator; empty when the
// system cannot tell.
std::string executableFolder();

} // namespace quillarc
