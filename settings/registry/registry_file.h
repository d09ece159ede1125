// The text store kept in a file: one file for both root keys. Every change
// re-reads the file under a lock and replaces it atomically, so that two
// running copies of the program never lose each other's writes, a reader
// always sees one whole file, and a failed write leaves the previous file as
// it was. Reading never writes. A file that does not parse is reported,
// naming the file and the line, and is never overwritten: it can only be set
// aside whole (registry_provider_interface::set_aside_damaged_store).
#pragma once

#include "settings/registry/registry_text_store.h"

#include <QString>

#include <chrono>
#include <memory>

// The largest settings file that is read: the program's own needs a few
// hundred bytes.
inline constexpr qint64 registry_file_max_size = 1024 * 1024;

// <user config folder>/<company>/registry.reg; empty when the system
// names no config folder.
QString default_registry_file();

// `lock_timeout`: how long a change waits for another copy of the program
// that holds the lock; a change takes milliseconds.
std::shared_ptr<registry_provider_interface>
make_file_registry_provider(const QString& file,
                            std::chrono::milliseconds lock_timeout = std::chrono::milliseconds(1500));
