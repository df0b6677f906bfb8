#include "core/IPreferenceStore.h"

namespace Core {

IPreferenceStore::~IPreferenceStore() = default;

}  // namespace Core
