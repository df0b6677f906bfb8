/*
 * Turns a map drawn as text lines into the bytes of the terrain, area and obstacle files. The
 * three writers only read the drawing, so they can run in any order. They share one width and one
 * padding rule, which keeps a cell at the same row and column in each file. Integers go out low
 * byte first through the Put helpers.
 */
#include "world/terrain/TerrainMapWriter.h"

#include <algorithm>
#include <cctype>

namespace Tovi::Scene {

void PutInt32(std::vector<uint8_t>& out, int32_t v) {
    // Shifting an unsigned copy keeps the sign out of it: -2 goes out as FE FF FF FF.
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void PutInt16(std::vector<uint8_t>& out, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<uint8_t>(u));
    out.push_back(static_cast<uint8_t>(u >> 8));
}

std::vector<uint8_t> TerrainFileBytes(int32_t rows, int32_t cols, int32_t offX, int32_t offY,
                                      int32_t side, const std::vector<uint8_t>& bits) {
    std::vector<uint8_t> out;
    PutInt32(out, rows);
    PutInt32(out, cols);
    PutInt32(out, offX);
    PutInt32(out, offY);
    PutInt32(out, side);
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

namespace {

size_t Columns(const std::vector<std::string>& rows) {
    size_t n = 0;
    for (const auto& r : rows) n = std::max(n, r.size());
    return n;
}

char At(const std::vector<std::string>& rows, size_t r, size_t c) {
    return c < rows[r].size() ? rows[r][c] : '#';
}

}  // namespace

bool TerrainMapWriter::HasGroundNode(char ch) {
    return ch == '.' || (ch >= '1' && ch <= '9') || (ch >= 'a' && ch <= 'z');
}

std::vector<uint8_t> TerrainMapWriter::TerrainBytes() const {
    const size_t nRows = rows.size();
    const size_t nCols = Columns(rows);
    // Rounded up to whole bytes: 3 rows of 3 columns are 9 cells and take 2 bytes.
    std::vector<uint8_t> bits((nRows * nCols + 7) / 8, 0);
    // Cell k is column k / rows, row k mod rows: the rows of one column come first.
    for (size_t c = 0; c < nCols; ++c)
        for (size_t r = 0; r < nRows; ++r)
            if (HasGroundNode(At(rows, r, c))) {
                // With 3 rows, column 3, row 1 gives k = 10: bit 2 of byte 1.
                const size_t k = c * nRows + r;
                bits[k / 8] = static_cast<uint8_t>(bits[k / 8] | (1u << (k % 8)));
            }
    return TerrainFileBytes(static_cast<int32_t>(nRows), static_cast<int32_t>(nCols),
                            offsetXHundredths, offsetYHundredths, sideHundredths, bits);
}

std::optional<std::vector<uint8_t>> TerrainMapWriter::AreaBytes() const {
    bool digits = false;
    for (const auto& r : rows)
        for (char ch : r) digits = digits || (ch >= '1' && ch <= '9');
    std::vector<uint8_t> out;
    if (!digits) {
        if (!area) return std::nullopt;
        PutInt16(out, *area);
        return out;
    }
    // One value per walkable node, row by row, the columns of a row first.
    const size_t nCols = Columns(rows);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < nCols; ++c) {
            const char ch = At(rows, r, c);
            if (!HasGroundNode(ch)) continue;
            // These values run row by row while the terrain bits run column by column. A '7'
            // writes 7; a dot or small letter writes the default area.
            PutInt16(out,
                     static_cast<int16_t>(ch >= '1' && ch <= '9' ? ch - '0' : area.value_or(0)));
        }
    return out;
}

std::optional<std::vector<uint8_t>> TerrainMapWriter::ObstacleBytes() const {
    std::map<char, std::vector<std::pair<int32_t, int32_t>>> cells;
    std::vector<char> order;
    const size_t nCols = Columns(rows);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < nCols; ++c) {
            const char ch = At(rows, r, c);
            // The unsigned char cast matters for bytes above 127: the ctype calls do not accept
            // them as negative values.
            if (!std::isalpha(static_cast<unsigned char>(ch))) continue;
            const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // Asked before cells[key] creates the entry. The map sorts by letter, so order alone
            // keeps the first appearance.
            if (!cells.count(key)) order.push_back(key);
            cells[key].emplace_back(static_cast<int32_t>(r), static_cast<int32_t>(c));
        }
    if (order.empty()) return std::nullopt;
    std::vector<uint8_t> out;
    for (char key : order) {
        auto it = obstacleIds.find(key);
        // The key is a small letter by now, so entries of obstacleIds must use small letters too.
        // Without an entry, 'c' gets 3.
        PutInt32(out, it != obstacleIds.end() ? it->second : key - 'a' + 1);
        PutInt32(out, static_cast<int32_t>(cells[key].size()));
        for (const auto& [r, c] : cells[key]) {
            PutInt32(out, r);
            PutInt32(out, c);
        }
    }
    return out;
}

}  // namespace Tovi::Scene
