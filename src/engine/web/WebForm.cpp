/*
 * Collects form fields in call order and turns them into a url-encoded body; adding a file part
 * switches the form to multipart, where the request reads the fields itself.
 */
#include "engine/web/WebForm.h"

namespace kiln::engine {

void WebForm::AddField(std::string name, std::string value) {
    m_fields.push_back(Field{std::move(name), std::move(value), {}, {}});
}

void WebForm::AddFile(std::string name, std::string fileName, std::string data,
                      std::string contentType) {
    // A non-empty fileName is what marks a file part later, so the field name stands in for it.
    if (fileName.empty()) fileName = name;
    m_fields.push_back(
        Field{std::move(name), std::move(data), std::move(fileName), std::move(contentType)});
    m_multipart = true;
}

std::string WebForm::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that bytes from 0x80 up index kHex correctly: 0xC3 becomes %C3.
        auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string WebForm::UrlEncoded() const {
    std::string body;
    for (const Field& field : m_fields) {
        // Non-empty after the first field even when its name is empty, since '=' was written.
        if (!body.empty()) body.push_back('&');
        body += Escape(field.name);
        body.push_back('=');
        body += Escape(field.value);
    }
    return body;
}

}  // namespace kiln::engine
