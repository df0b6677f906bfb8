/*
 * Compares and folds names byte by byte, changing just the letters A to Z, so the result does not
 * depend on the locale.
 */
#include "engine/bundle/BundleNames.h"

namespace kiln::engine {

namespace {

char FoldChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool BundleNames::Equal(std::string_view a, std::string_view b) {
    // Folding keeps the length, so different sizes cannot match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldChar(a[i]) != FoldChar(b[i])) return false;
    }
    return true;
}

std::string BundleNames::Fold(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = FoldChar(c);
    return folded;
}

}  // namespace kiln::engine
