// A file access unit that reaches into the settings: the layer rule must catch it.
#include "settings/register_ctrlr.h"
