// A core file that reaches into the window: the layer rule must catch it.
#include "ui/tax_rates.h"
