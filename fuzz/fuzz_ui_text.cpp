// Fuzz target for the UI toolkit's parsers of outside bytes: a font holder's metrics (JSON from
// a content bundle) and label text with colour markup (texts from the game server and the
// scripts), printed, wrapped and measured.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Vector3.h"
#include "uikit/UIFont.h"
#include "uikit/UITextPrinter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kiln::uikit::UIFont;
    using kiln::uikit::UITextPrinter;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The first half as font metrics, the whole input as text.
    const auto font = UIFont::FromJson(bytes.substr(0, size / 2));
    UITextPrinter::Settings s;
    s.font = font;
    s.fontSize = size > 0 ? 1 + data[0] % 64 : 20;
    s.width = size > 1 ? static_cast<float>(data[1]) : 0;
    s.maxLines = size > 2 ? data[2] % 8 : 0;
    s.encoding = size > 3 ? (data[3] & 1) != 0 : true;
    const std::u32string chars = UITextPrinter::Decode(bytes);
    (void)UITextPrinter::Encode(chars);
    (void)UITextPrinter::StripSymbols(bytes);
    (void)UITextPrinter::CalculatePrintedSize(bytes, s);
    std::string wrapped;
    (void)UITextPrinter::WrapText(bytes, s, wrapped);
    std::vector<kiln::engine::Vector3> verts;
    std::vector<int> indices;
    UITextPrinter::PrintExactCharacterPositions(bytes, s, verts, indices);
    UITextPrinter::PrintApproximateCharacterPositions(bytes, s, verts, indices);
    return 0;
}
