/*
 * Windows has no SIGXFSZ, so there is nothing to ignore here.
 */
#include "fileio/file_access.h"

void keep_running_past_file_size_limit() {}
