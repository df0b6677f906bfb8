/*
 * Forwards each static call to the preference store of the running player. The store is looked up
 * again on each call, so no pointer outlives the player that owns it, and callers may use these
 * functions whether or not a player exists.
 */
#include "engine/Preferences.h"

#include "engine/Player.h"

namespace kiln::engine {

namespace {
PreferenceStore* Store() {
    Player* p = Player::Current();
    return p ? &p->GetPreferences() : nullptr;
}
}  // namespace

void Preferences::SetInt(std::string_view key, int value) {
    if (auto* s = Store()) s->SetInt(key, value);
}
int Preferences::GetInt(std::string_view key, int defaultValue) {
    auto* s = Store();
    return s ? s->GetInt(key, defaultValue) : defaultValue;
}
void Preferences::SetFloat(std::string_view key, float value) {
    if (auto* s = Store()) s->SetFloat(key, value);
}
float Preferences::GetFloat(std::string_view key, float defaultValue) {
    auto* s = Store();
    return s ? s->GetFloat(key, defaultValue) : defaultValue;
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    if (auto* s = Store()) s->SetString(key, value);
}
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    auto* s = Store();
    return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}
// Without a player no key exists.
bool Preferences::HasKey(std::string_view key) {
    auto* s = Store();
    return s && s->HasKey(key);
}
void Preferences::DeleteKey(std::string_view key) {
    if (auto* s = Store()) s->DeleteKey(key);
}
void Preferences::DeleteAll() {
    if (auto* s = Store()) s->DeleteAll();
}
// False can mean no running player, a store without a file path or a failed write; only the last
// is logged.
bool Preferences::Save() {
    auto* s = Store();
    return s && s->Save();
}

}  // namespace kiln::engine
