// What the package installs for the desktop, as the file type registration
// writes it into the user's own folders.
#pragma once

namespace xdg_desktop_files {

// The desktop entry with "@program@" where the program goes in Exec=.
extern const char* const desktop_entry;
extern const char* const mime_package;

} // namespace xdg_desktop_files
