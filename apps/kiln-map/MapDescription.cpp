/*
 * Parses a text description line by line into the grid, lengths and ids held by the terrain map
 * writer that MapDescription derives from. Setting lines are split into a key and its values,
 * while lines after "map" are taken raw as grid rows until "end". A "mask" line fills the same
 * rows from a PNG, so a description can use one of the two but not both. A fault ends the load
 * with an exception, so no partly filled description is returned.
 */
#include "MapDescription.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

int32_t ToHundredths(const std::string& text, const std::string& where) {
    size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        // Callers pass non-empty words, so a count of 0 never equals the text's size and the check
        // below refuses the value.
        used = 0;
    }
    // stod stops at the first character it cannot use, so "1.5m" uses 3 of 4 characters and is
    // refused. The 2.0e7 bound keeps the product within 2,000,000,000, which fits int32_t.
    if (used != text.size() || !std::isfinite(v) || std::fabs(v) > 2.0e7)
        throw std::runtime_error(where + ": \"" + text + "\" is not a length in world units");
    // Halves round away from zero: 0.125 gives 12.5 and is stored as 13.
    return static_cast<int32_t>(std::lround(v * 100.0));
}

bool IsCell(char ch) {
    return ch == '#' || Tovi::Scene::TerrainMapWriter::HasGroundNode(ch) ||
           (ch >= 'A' && ch <= 'Z');
}

std::vector<std::string> ReadMask(const std::filesystem::path& png, const std::string& where) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.string().c_str()))
        throw std::runtime_error(where + ": cannot read the PNG mask " + png.string() + ": " +
                                 image.message);
    // Asks libpng for two bytes per pixel, grey then alpha, whatever the file's own format; the
    // index below relies on that.
    image.format = PNG_FORMAT_GA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        throw std::runtime_error(where + ": cannot decode the PNG mask " + png.string() + ": " +
                                 image.message);
    std::vector<std::string> rows(image.height, std::string(image.width, '#'));
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            // In a mask 4 pixels wide, x = 1 and y = 2 give byte (2 * 4 + 1) * 2 = 18.
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * image.width + x) * 2];
            if (p[0] >= 128 && p[1] >= 128) rows[y][x] = '.';
        }
    return rows;
}

}  // namespace

MapDescription MapDescription::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot open the map description");
    MapDescription d;
    std::string line;
    int number = 0;
    bool inMap = false;
    bool haveGrid = false;
    while (std::getline(in, line)) {
        ++number;
        // getline keeps the carriage return of a CRLF file, which would stop "end" from matching.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = file.string() + ":" + std::to_string(number);
        if (inMap) {
            // Tested before the cell check because e, n and d are also valid obstacle cells; a row
            // reading exactly "end" therefore cannot be drawn.
            if (line == "end") {
                inMap = false;
                continue;
            }
            for (char ch : line)
                if (!IsCell(ch))
                    throw std::runtime_error(where + ": '" + std::string(1, ch) +
                                             "' is not a map cell (use . 1-9 # a-z A-Z)");
            d.rows.push_back(line);
            continue;
        }
        std::istringstream words(line);
        std::string key;
        // '#' starts a comment only out here; inside the grid it is a blocked cell, which is why
        // grid lines are handled first.
        if (!(words >> key) || key[0] == '#') continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        auto need = [&](size_t n) {
            if (args.size() != n)
                throw std::runtime_error(where + ": \"" + key + "\" takes " + std::to_string(n) +
                                         " value(s)");
        };
        if (key == "name") {
            need(1);
            d.name = args[0];
        } else if (key == "side") {
            need(1);
            d.sideHundredths = ToHundredths(args[0], where);
            // Checked after rounding, so a positive edge such as 0.004, which becomes 0
            // hundredths, is refused too.
            if (d.sideHundredths <= 0)
                throw std::runtime_error(where + ": the cell edge must be at least 0.01");
        } else if (key == "offset") {
            need(2);
            d.offsetXHundredths = ToHundredths(args[0], where);
            d.offsetYHundredths = ToHundredths(args[1], where);
        } else if (key == "area") {
            need(1);
            const int v = std::stoi(args[0]);
            if (v < 1 || v > 32767)
                throw std::runtime_error(where + ": an area id lies between 1 and 32767");
            d.area = static_cast<int16_t>(v);
        } else if (key == "obstacle") {
            need(2);
            if (args[0].size() != 1 || !std::isalpha(static_cast<unsigned char>(args[0][0])))
                throw std::runtime_error(where + ": an obstacle is named by one letter");
            // The key is lower-cased, so "A" and "a" set the same id, and a later line for that
            // letter replaces the earlier one.
            d.obstacleIds[static_cast<char>(std::tolower(static_cast<unsigned char>(args[0][0])))] =
                std::stoi(args[1]);
        } else if (key == "mask") {
            need(1);
            if (haveGrid) throw std::runtime_error(where + ": the grid is given twice");
            d.rows = ReadMask(file.parent_path() / args[0], where);
            haveGrid = true;
        } else if (key == "map") {
            need(0);
            if (haveGrid) throw std::runtime_error(where + ": the grid is given twice");
            inMap = true;
            haveGrid = true;
        } else {
            throw std::runtime_error(where + ": unknown line \"" + key + "\"");
        }
    }
    if (inMap) throw std::runtime_error(file.string() + ": the map has no \"end\" line");
    if (d.name.empty()) throw std::runtime_error(file.string() + ": no \"name\" line");
    // all_of is true for an empty range, so this also catches a description with neither "map" nor
    // "mask".
    if (std::all_of(d.rows.begin(), d.rows.end(), [](const std::string& r) { return r.empty(); }))
        throw std::runtime_error(file.string() + ": the map has no cells");
    return d;
}
