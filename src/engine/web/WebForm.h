#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kiln::engine {

// The fields of a form POST. Sent url-encoded ("application/x-www-form-urlencoded") unless
// multipart is asked for or a file part is added, then as "multipart/form-data".
class WebForm {
public:
    struct Field {
        std::string name;
        std::string value;
        std::string fileName;     // non-empty for a file part
        std::string contentType;  // for a file part; empty means "application/octet-stream"
    };

    void AddField(std::string name, std::string value);
    // A file part made from bytes in memory; makes the form multipart.
    void AddFile(std::string name, std::string fileName, std::string data,
                 std::string contentType = {});

    void SetMultipart(bool multipart) { m_multipart = multipart; }
    bool IsMultipart() const { return m_multipart; }
    const std::vector<Field>& GetFields() const { return m_fields; }
    bool IsEmpty() const { return m_fields.empty(); }

    // The url-encoded body: name=value pairs joined by '&', UTF-8 bytes percent-encoded except
    // A-Z a-z 0-9 - . _ ~, a blank as '+'.
    std::string UrlEncoded() const;
    static std::string Escape(std::string_view text);

private:
    std::vector<Field> m_fields;
    bool m_multipart = false;
};

}  // namespace kiln::engine
