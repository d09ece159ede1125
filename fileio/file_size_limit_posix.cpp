/*
 * Ignoring SIGXFSZ makes an oversize write fail with EFBIG instead.
 */
#include "fileio/file_access.h"

#include <csignal>

void keep_running_past_file_size_limit() { std::signal(SIGXFSZ, SIG_IGN); }
