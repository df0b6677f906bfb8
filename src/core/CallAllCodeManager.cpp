#include "core/CallAllCodeManager.h"
