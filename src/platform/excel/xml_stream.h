#pragma once
// A streaming XML reader for workbook parts: elements and text arrive as
// events, element names without their namespace prefix. It reads what
// workbook parts are made of (elements, attributes, text, the five
// predefined entities and character references, CDATA, comments,
// processing instructions) and checks that the part is well formed UTF-8
// XML. A document type is refused, so a part can neither declare entities
// nor pull in files. Written for speed on sheets of many thousand rows: a
// piece is scanned once, with no copy of plain text and values. A tag,
// comment or section is held whole until its end arrives; one longer than
// limits::kMaxMarkupBytes is refused.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace excel {

// The attributes of one element, valid during its startElement event.
struct XmlAttribute {
    std::string_view name;   // as written, with its prefix
    std::string_view local;  // without it
    std::string_view value;  // references replaced, blank characters made spaces
};
using XmlAttributes = std::vector<XmlAttribute>;

class XmlEvents {
public:
    virtual ~XmlEvents() = default;
    virtual void startElement(std::string_view name, const XmlAttributes& attributes) = 0;
    virtual void endElement(std::string_view name) = 0;
    virtual void text(std::string_view) {}
};

// The value of an attribute by its name without prefix; nothing when absent.
std::optional<std::string_view> attributeValue(const XmlAttributes& attributes, std::string_view name);

class XmlStream {
public:
    XmlStream(XmlEvents& events, std::string partName);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Feeds the next piece; throws Error on malformed or refused XML, and on
    // any exception the event handlers throw.
    void feed(const char* data, std::size_t size);
    // The same without a copy: the next piece is written into room(size),
    // then commit(bytes written) reads it.
    char* room(std::size_t size);
    void commit(std::size_t size);
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace excel
