#include "core/StringUtil.h"

// StringUtil is header-only; this unit keeps the one-pair-per-class layout.
