#pragma once

#include <string>
#include <vector>

#include "core/PlatformData.h"

// The compiled-in platform table: 24 rows in a fixed order, built on first use. The
// per-edition addresses and package names come from the package's settings file
// "settings/platforms.json" (see docs/settings.md); without it every row keeps its loopback
// defaults.
class PlatformDataAll {
public:
    // The rows, in table order.
    static std::vector<PlatformData>& all();

    // The first row in table order whose id equals `id`; null when there is none.
    static PlatformData* Find(int id);
    static PlatformData* Find(PlatformDataEnum id) { return Find(static_cast<int>(id)); }

    // Reads "<packageDir>/settings/platforms.json" and applies its per-row values to the table.
    // A missing or malformed file logs an error, leaves the table unchanged (at its defaults
    // on a first load) and returns false.
    static bool LoadSettings(const std::string& packageDir);
    // The same from a settings file's path.
    static bool LoadSettingsFile(const std::string& file);

    // Rebuilds the compiled-in rows, dropping changes made since (tests, full restart).
    static void Reset();

    // The compiled-in rows with their loopback defaults.
    static std::vector<PlatformData> BuildDefaultRows();
};
