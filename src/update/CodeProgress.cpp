#include "update/CodeProgress.h"
