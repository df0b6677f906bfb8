// kiln-fuzz-seeds FOLDER: writes every fuzz target's starting corpus below FOLDER.
#include <cstdio>
#include <exception>

#include "fuzz/SeedCorpus.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kiln-fuzz-seeds FOLDER\n");
        return 1;
    }
    try {
        kiln::fuzz::WriteSeeds(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kiln-fuzz-seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
