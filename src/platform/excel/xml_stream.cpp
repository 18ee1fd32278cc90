#include "platform/excel/xml_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/excel/application.h"
#include "platform/excel/limits.h"
#include "platform/win/utf8.h"

namespace excel {

std::optional<std::string_view> attributeValue(const XmlAttributes& attributes, std::string_view name) {
    for (const XmlAttribute& a : attributes)
        if (a.local == name) return a.value;
    return std::nullopt;
}

namespace {

// Bytes that may stand in a name.
struct NameBytes {
    bool allowed[256] = {};
    constexpr NameBytes() {
        for (int c = 0; c < 256; ++c)
            allowed[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == ':' || c == '-' || c == '.' || c >= 0x80;
    }
};
constexpr NameBytes kNameBytes;

std::string_view localPart(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Two names compared; most are a letter or two long.
inline bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() <= 2) return a.empty() || (a[0] == b[0] && (a.size() == 1 || a[1] == b[1]));
    return std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// Bytes that an attribute value cannot hold as they are.
struct ValueBytes {
    bool special[256] = {};
    constexpr ValueBytes() {
        special[static_cast<unsigned char>('<')] = special[static_cast<unsigned char>('&')] = true;
        special[static_cast<unsigned char>('\t')] = special[static_cast<unsigned char>('\n')] = true;
        special[static_cast<unsigned char>('\r')] = true;
    }
};
constexpr ValueBytes kValueBytes;

// Up to this many attributes, as nearly every element has, are checked for
// a repeated name pair by pair; more, through a hash of their names.
constexpr std::size_t kFewAttributes = 8;

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool isNameChar(unsigned char c) { return kNameBytes.allowed[c]; }

// A name does not begin with a digit, a hyphen or a full stop.
inline bool isNameStart(std::string_view name) {
    const char c = name.front();
    return !(c >= '0' && c <= '9') && c != '-' && c != '.';
}

bool startsWith(std::string_view text, std::size_t at, std::string_view head) {
    return text.size() - at >= head.size() && text.compare(at, head.size(), head) == 0;
}

// Characters XML allows (after a character reference too).
bool allowedCode(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

// The reader keeps the bytes of a construct that is cut by the end of a
// piece and reads it once the rest arrives; everything before it has been
// handed out as events and is dropped. Every byte is checked once as it
// arrives: UTF-8 that decodes, and no control characters XML forbids.
struct XmlStream::Impl {
    XmlEvents* events = nullptr;
    std::string part;
    // Bytes not yet read as a whole construct: pending[0, size), in a
    // buffer that grows but is never cleared byte by byte.
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0, capacity = 0;
        char* data() { return bytes.get(); }
        std::string_view view() const { return std::string_view(bytes.get(), size); }
        bool empty() const { return size == 0; }
        void reserve(std::size_t wanted) {
            if (wanted <= capacity) return;
            // Doubling at least keeps a construct that arrives in many pieces
            // from being copied once per piece.
            wanted = std::max(wanted, capacity * 2);
            std::unique_ptr<char[]> grown(new char[wanted]);
            if (size > 0) std::memcpy(grown.get(), bytes.get(), size);
            bytes = std::move(grown);
            capacity = wanted;
        }
        void dropFront(std::size_t n) {
            if (n < size) std::memmove(bytes.get(), bytes.get() + n, size - n);
            size -= n < size ? n : size;
        }
    } pending;
    std::size_t waiting = 0;   // of them, those before the piece being written
    std::uint64_t consumed = 0;  // bytes of the part before `pending`
    std::string openNames;             // names of the open elements, one after the other
    std::vector<std::uint32_t> starts;  // where each begins in openNames
    bool rootSeen = false, rootClosed = false, started = false;
    // The checker's state across pieces: continuation bytes still due, and
    // the bounds of the next one.
    int due = 0;
    unsigned char low = 0x80, high = 0xBF;
    std::uint32_t code = 0;
    std::string scratch;  // decoded text and attribute values
    XmlAttributes attributes;
    std::unordered_set<std::string_view> attributeNames;  // of an element with many
    // Where the search for the end of the construct that the last piece cut
    // stopped, counted from its '<', and for a tag the quote it stopped in:
    // the next piece resumes there, so a long construct is scanned once
    // whatever the number of pieces it arrives in, and read whole once.
    struct Resume {
        std::size_t offset = 0;
        char quote = 0;
    } resume;

    [[noreturn]] void fail(const std::string& why, std::size_t at) const {
        throw Error("malformed workbook part " + part + " at byte " + std::to_string(consumed + at) + ": " + why);
    }
    [[noreturn]] void refuse(const std::string& why) const {
        throw Error("refused workbook part " + part + ": " + why);
    }

    void checkBytes(const char* data, std::size_t size) {
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            const unsigned char c = p[i];
            if (due > 0) {
                if (c < low || c > high) fail("not well-formed (invalid UTF-8)", waiting + i);
                code = (code << 6) | (c & 0x3F);
                low = 0x80;
                high = 0xBF;
                if (--due == 0 && !allowedCode(code)) fail("not well-formed (invalid character)", waiting + i);
                continue;
            }
            if (c >= 0x20 && c < 0x80) {
                // Runs of printable ASCII, eight at a time.
                while (i + 8 <= size) {
                    std::uint64_t w;
                    std::memcpy(&w, p + i, 8);
                    const std::uint64_t high8 = w & 0x8080808080808080ull;
                    const std::uint64_t control = (w - 0x2020202020202020ull) & ~w & 0x8080808080808080ull;
                    if (high8 | control) break;
                    i += 8;
                }
                if (i >= size) break;
                if (p[i] >= 0x20 && p[i] < 0x80) continue;
                --i;
                continue;
            }
            if (c == '\t' || c == '\n' || c == '\r') continue;
            if (c < 0x20) fail("not well-formed (invalid token)", waiting + i);
            if (c >= 0xC2 && c <= 0xDF) {
                due = 1;
                code = c & 0x1F;
            } else if (c >= 0xE0 && c <= 0xEF) {
                due = 2;
                code = c & 0x0F;
                if (c == 0xE0) low = 0xA0;
                if (c == 0xED) high = 0x9F;  // no surrogates
            } else if (c >= 0xF0 && c <= 0xF4) {
                due = 3;
                code = c & 0x07;
                if (c == 0xF0) low = 0x90;
                if (c == 0xF4) high = 0x8F;
            } else {
                fail("not well-formed (invalid UTF-8)", waiting + i);
            }
        }
    }

    // A character or entity reference at text[at] ('&'); appends what it
    // stands for and returns the position after its ';'.
    std::size_t reference(std::string_view text, std::size_t at, std::string& out) const {
        const std::size_t semicolon = text.find(';', at);
        if (semicolon == std::string_view::npos || semicolon - at > 12) fail("not well-formed (bad reference)", at);
        const std::string_view name = text.substr(at + 1, semicolon - at - 1);
        if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "amp") {
            out += '&';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            std::uint32_t value = 0;
            const std::string_view digits = name.substr(hex ? 2 : 1);
            if (digits.empty()) fail("not well-formed (bad character reference)", at);
            for (char d : digits) {
                int v;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                else
                    fail("not well-formed (bad character reference)", at);
                value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
                if (value > 0x10FFFF) fail("not well-formed (bad character reference)", at);
            }
            if (!allowedCode(value)) fail("reference to invalid character number", at);
            win::appendUtf8(out, value);
        } else {
            fail("undefined entity", at);
        }
        return semicolon + 1;
    }

    // Character data between tags: references replaced, line ends made "\n".
    void characterData(std::string_view raw, std::size_t at) {
        if (starts.empty()) {
            for (char c : raw)
                if (!isSpace(c)) fail(rootClosed ? "junk after document element" : "syntax error", at);
            return;
        }
        if (raw.find_first_of("&\r") == std::string_view::npos) {
            events->text(raw);
            return;
        }
        scratch.clear();
        for (std::size_t i = 0; i < raw.size();) {
            const char c = raw[i];
            if (c == '&') {
                i = reference(raw, i, scratch);
            } else if (c == '\r') {
                scratch += '\n';
                i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
            } else {
                scratch += c;
                ++i;
            }
        }
        events->text(scratch);
    }

    // Refuses a construct that has grown past what the reader holds at once.
    void bound(std::size_t length) const {
        if (length > limits::kMaxMarkupBytes)
            refuse("a tag, comment or section longer than " + std::to_string(limits::kMaxMarkupBytes >> 20) + " MiB");
    }

    // The start of `terminator` closing the construct at text[at], searched
    // from `skip` bytes into it or from where an earlier search stopped
    // (`from`); npos, remembering where to go on, when the piece ends first.
    std::size_t closing(std::string_view text, std::size_t at, std::string_view terminator, std::size_t skip,
                        std::size_t from = 0) {
        const std::size_t start = at + std::max(skip, from);
        const std::size_t end = start <= text.size() ? text.find(terminator, start) : std::string_view::npos;
        if (end == std::string_view::npos) {
            const std::size_t have = text.size() - at;
            bound(have);
            resume.offset = std::max(skip, have - std::min(have, terminator.size() - 1));
        }
        return end;
    }

    // Whether the tag at text[at] ends within the text: its '>' outside the
    // quotes of its attribute values. When it does not, remembers how far
    // it was scanned.
    bool tagComplete(std::string_view text, std::size_t at, const Resume& from) {
        std::size_t i = at + std::max<std::size_t>(1, from.offset);
        char quote = from.quote;
        while (i < text.size()) {
            if (quote != 0) {
                const void* close = std::memchr(text.data() + i, quote, text.size() - i);
                if (!close) {
                    i = text.size();
                    break;
                }
                i = static_cast<std::size_t>(static_cast<const char*>(close) - text.data()) + 1;
                quote = 0;
                continue;
            }
            const char c = text[i];
            if (c == '>') return true;
            if (c == '"' || c == '\'') quote = c;
            ++i;
        }
        bound(text.size() - at);
        resume = Resume{text.size() - at, quote};
        return false;
    }

    // Whether the construct that an earlier piece cut, now at text[0], ends
    // within the text: its end is searched for from where the search stopped.
    bool constructEnds(std::string_view text, const Resume& from) {
        if (text[1] == '?') return closing(text, 0, "?>", 2, from.offset) != std::string_view::npos;
        if (startsWith(text, 0, "<!--")) return closing(text, 0, "-->", 4, from.offset) != std::string_view::npos;
        if (startsWith(text, 0, "<![CDATA[")) return closing(text, 0, "]]>", 9, from.offset) != std::string_view::npos;
        return tagComplete(text, 0, from);
    }

    // Reads the construct at pending[at] ('<'); returns the position after
    // it, or npos when the piece ends inside it.
    std::size_t markup(std::string_view text, std::size_t at, bool last) {
        const std::size_t npos = std::string_view::npos;
        if (text.size() - at < 2) return last ? (fail("unclosed token", at), 0) : npos;
        const char second = text[at + 1];
        if (second == '?') {
            const std::size_t end = closing(text, at, "?>", 2);
            if (end == npos) return last ? (fail("unclosed token", at), 0) : end;
            return end + 2;
        }
        if (second == '!') {
            if (text.size() - at < 9 && !last) return npos;
            if (startsWith(text, at, "<!--")) {
                const std::size_t end = closing(text, at, "-->", 4);
                if (end == npos) return last ? (fail("unclosed token", at), 0) : end;
                return end + 3;
            }
            if (startsWith(text, at, "<![CDATA[")) {
                if (starts.empty()) fail("syntax error", at);
                const std::size_t end = closing(text, at, "]]>", 9);
                if (end == npos) return last ? (fail("unclosed CDATA section", at), 0) : end;
                const std::string_view body = text.substr(at + 9, end - at - 9);
                if (body.find('\r') == std::string_view::npos) {
                    events->text(body);
                } else {
                    scratch.clear();
                    for (std::size_t i = 0; i < body.size(); ++i) {
                        if (body[i] != '\r') {
                            scratch += body[i];
                        } else {
                            scratch += '\n';
                            if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
                        }
                    }
                    events->text(scratch);
                }
                return end + 3;
            }
            if (startsWith(text, at, "<!DOCTYPE")) refuse("document type declarations are not allowed");
            fail("syntax error", at);
        }
        // A tag is read at once when the piece holds it whole, as nearly
        // every tag is. One that a piece cuts is scanned for its end from
        // then on (unfinished, constructEnds), and read once that has come.
        if (second == '/') return endTag(text, at, last);
        return startTag(text, at, last);
    }

    // The tag at text[at] runs past the end of the text: at the end of the
    // part an error; before it, the tag waits for the next piece, and how
    // far it was scanned is remembered.
    std::size_t unfinished(std::string_view text, std::size_t at, bool last) {
        if (last) fail("unclosed token", at);
        tagComplete(text, at, Resume{});
        return std::string_view::npos;
    }

    std::size_t endTag(std::string_view text, std::size_t at, bool last) {
        std::size_t i = at + 2;
        while (i < text.size() && isNameChar(static_cast<unsigned char>(text[i]))) ++i;
        const std::string_view name = text.substr(at + 2, i - at - 2);
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size()) return unfinished(text, at, last);
        if (text[i] != '>' || name.empty() || !isNameStart(name)) fail("not well-formed (invalid token)", at);
        if (starts.empty() || !sameName(std::string_view(openNames).substr(starts.back()), name))
            fail("mismatched tag", at);
        openNames.resize(starts.back());
        starts.pop_back();
        if (starts.empty()) rootClosed = true;
        events->endElement(localPart(name));
        return i + 1;
    }

    std::size_t startTag(std::string_view text, std::size_t at, bool last) {
        std::size_t i = at + 1;
        while (i < text.size() && isNameChar(static_cast<unsigned char>(text[i]))) ++i;
        const std::string_view name = text.substr(at + 1, i - at - 1);
        if (i >= text.size()) return unfinished(text, at, last);
        if (name.empty() || !isNameStart(name)) fail("not well-formed (invalid token)", at);
        attributes.clear();
        scratch.clear();
        bool empty = false;
        for (;;) {
            const std::size_t before = i;
            while (i < text.size() && isSpace(text[i])) ++i;
            if (i >= text.size()) return unfinished(text, at, last);
            if (text[i] == '>') {
                ++i;
                break;
            }
            if (text[i] == '/') {
                if (i + 1 >= text.size()) return unfinished(text, at, last);
                if (text[i + 1] != '>') fail("not well-formed (invalid token)", i);
                i += 2;
                empty = true;
                break;
            }
            if (before == i) fail("not well-formed (invalid token)", i);  // no blank before an attribute
            const std::size_t nameStart = i;
            std::size_t localStart = i;
            while (i < text.size() && isNameChar(static_cast<unsigned char>(text[i]))) {
                if (text[i] == ':') localStart = i + 1;
                ++i;
            }
            const std::string_view attribute = text.substr(nameStart, i - nameStart);
            const std::string_view attributeLocal = text.substr(localStart, i - localStart);
            while (i < text.size() && isSpace(text[i])) ++i;
            if (i >= text.size()) return unfinished(text, at, last);
            if (attribute.empty() || !isNameStart(attribute) || text[i] != '=')
                fail("not well-formed (invalid token)", i);
            ++i;
            while (i < text.size() && isSpace(text[i])) ++i;
            if (i >= text.size()) return unfinished(text, at, last);
            const char quote = text[i];
            if (quote != '"' && quote != '\'') fail("not well-formed (invalid token)", i);
            const char* close = static_cast<const char*>(std::memchr(text.data() + i + 1, quote, text.size() - i - 1));
            if (!close) return unfinished(text, at, last);
            const std::size_t end = static_cast<std::size_t>(close - text.data());
            const std::string_view raw = text.substr(i + 1, end - i - 1);
            bool plain = true;
            for (char c : raw) {
                if (!kValueBytes.special[static_cast<unsigned char>(c)]) continue;
                if (c == '<') fail("not well-formed (invalid token)", i);
                plain = false;
            }
            attributes.push_back(XmlAttribute{attribute, attributeLocal, raw});
            if (!plain) {
                // Decoded values never grow, so the whole tag's length is room
                // enough and the views into scratch stay valid.
                if (scratch.capacity() < text.size() - at) scratch.reserve(text.size() - at);
                const std::size_t from = scratch.size();
                attributeValueInto(raw);
                attributes.back().value = std::string_view(scratch).substr(from);
            }
            i = end + 1;
        }
        if (rootClosed) fail("junk after document element", at);
        rootSeen = true;
        if (attributes.size() <= kFewAttributes) {
            for (std::size_t k = 1; k < attributes.size(); ++k)
                for (std::size_t j = 0; j < k; ++j)
                    if (sameName(attributes[j].name, attributes[k].name)) fail("duplicate attribute", at);
        } else {
            attributeNames.clear();
            attributeNames.reserve(attributes.size());
            for (const XmlAttribute& a : attributes)
                if (!attributeNames.insert(a.name).second) fail("duplicate attribute", at);
        }
        const std::string_view local = localPart(name);
        if (!empty) {
            starts.push_back(static_cast<std::uint32_t>(openNames.size()));
            openNames.append(name);
        }
        events->startElement(local, attributes);
        if (empty) {
            if (starts.empty()) rootClosed = true;
            events->endElement(local);
        }
        return i;
    }

    // An attribute value: references replaced, each blank character a space.
    void attributeValueInto(std::string_view raw) {
        for (std::size_t i = 0; i < raw.size();) {
            const char c = raw[i];
            if (c == '&') {
                i = reference(raw, i, scratch);
            } else if (c == '\r') {
                scratch += ' ';
                i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
            } else if (c == '\n' || c == '\t') {
                scratch += ' ';
                ++i;
            } else {
                scratch += c;
                ++i;
            }
        }
    }

    // Reads the constructs that `text` holds whole; returns how many bytes
    // that took.
    std::size_t read(std::string_view text, bool last) {
        std::size_t at = 0;
        // A construct an earlier piece cut begins the text: it waits, without
        // being read again, until its end has come.
        if (resume.offset > 0) {
            const Resume from = std::exchange(resume, Resume{});
            if (!constructEnds(text, from) && !last) return 0;
        }
        if (!started) {
            if (text.size() < 3 && !last) return 0;
            started = true;
            if (startsWith(text, 0, "\xEF\xBB\xBF")) at = 3;  // byte order mark
        }
        while (at < text.size()) {
            if (text[at] != '<') {
                const std::size_t next = text.find('<', at);
                if (next == std::string_view::npos && !last) {
                    // Long text arrives in pieces; a reference or line end
                    // cut by the piece waits for the rest.
                    if (text.size() - at < 4096) break;
                    std::size_t cut = text.size();
                    // (A reference is at most a dozen bytes; an '&' further back
                    // without its ';' is an error that reading it will report.)
                    const std::size_t amp = text.rfind('&');
                    if (amp != std::string_view::npos && amp >= at && text.size() - amp <= 12 &&
                        text.find(';', amp) == std::string_view::npos)
                        cut = amp;
                    if (cut > at && text[cut - 1] == '\r') --cut;
                    while (cut > at && (static_cast<unsigned char>(text[cut - 1]) & 0xC0) == 0x80) --cut;
                    if (cut > at && static_cast<unsigned char>(text[cut - 1]) >= 0xC0) --cut;
                    characterData(text.substr(at, cut - at), at);
                    at = cut;
                    break;
                }
                const std::size_t end = next == std::string_view::npos ? text.size() : next;
                characterData(text.substr(at, end - at), at);
                at = end;
                continue;
            }
            const std::size_t after = markup(text, at, last);
            if (after == std::string_view::npos) break;
            at = after;
        }
        consumed += at;
        return at;
    }
};

XmlStream::XmlStream(XmlEvents& events, std::string partName) : impl_(std::make_unique<Impl>()) {
    impl_->events = &events;
    impl_->part = std::move(partName);
}

XmlStream::~XmlStream() = default;

char* XmlStream::room(std::size_t size) {
    auto& pending = impl_->pending;
    impl_->waiting = pending.size;
    pending.reserve(pending.size + size);
    return pending.data() + pending.size;
}

void XmlStream::commit(std::size_t size) {
    auto& pending = impl_->pending;
    pending.size = impl_->waiting + size;
    impl_->checkBytes(pending.data() + impl_->waiting, size);
    // Read in place; only a construct cut by the end of the piece waits.
    pending.dropFront(impl_->read(pending.view(), false));
    impl_->waiting = pending.size;
}

void XmlStream::feed(const char* data, std::size_t size) {
    std::memcpy(room(size), data, size);
    commit(size);
}

void XmlStream::finish() {
    if (impl_->due > 0) impl_->fail("not well-formed (invalid UTF-8)", impl_->pending.size);
    impl_->pending.dropFront(impl_->read(impl_->pending.view(), true));
    if (!impl_->pending.empty()) impl_->fail("unclosed token", 0);
    if (!impl_->rootSeen) impl_->fail("no element found", 0);
    if (!impl_->starts.empty()) impl_->fail("no element found", 0);
}

}  // namespace excel
