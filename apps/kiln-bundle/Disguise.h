#pragma once

#include <string>
#include <vector>

// The build-time sub-commands that disguise and rename a package's installed bundles:
//   disguise FOLDER --config SCENE.json --record DIR [--forms LIST] [--previous FILE]
//            [--list FILE]
//   randomize FOLDER --words FILE --work DIR
// Each returns the exit code; messages go to stderr.
int RunDisguise(const std::vector<std::string>& args);
int RunRandomize(const std::vector<std::string>& args);

extern const char* const kDisguiseHelp;
extern const char* const kRandomizeHelp;
