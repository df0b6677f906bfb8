#include "presentation/EffectNodeControl.h"
