// What the package installs for the desktop, as the file type registration
// writes it into the user's own folders.
#pragma once

namespace xdg_desktop_files {

extern const char* const application_id; // the desktop entry's name without ".desktop"
extern const char* const mime_type;
extern const char* const extension; // with its dot
// The desktop entry with "@program@" where the program goes in Exec=.
extern const char* const desktop_entry;
extern const char* const mime_package;

} // namespace xdg_desktop_files
