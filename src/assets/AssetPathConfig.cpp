#include "assets/AssetPathConfig.h"

// AssetPathConfig is header-only; this unit keeps the one-pair-per-class layout.
