#include "assets/ResConfig.h"

// ResConfig holds constants only; this unit keeps the one-pair-per-class layout.
