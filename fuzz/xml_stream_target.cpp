// The workbook parts' XML reader: any bytes either read as events or end in
// the reader's Error, and a part cut into pieces anywhere reads exactly as
// the same part in one piece.
//
// Input: one byte choosing how the part is cut, then the part.
#include <algorithm>
#include <string>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"
#include "platform/excel/application.h"
#include "platform/excel/xml_stream.h"

namespace fuzz {

namespace {

// Every event as text; adjacent texts joined, since pieces may split them.
class Recorder : public excel::XmlEvents {
public:
    std::string log;
    void startElement(std::string_view name, const excel::XmlAttributes& attributes) override {
        log += '<';
        log += name;
        for (const auto& a : attributes) {
            check(a.name.ends_with(a.local), "an attribute's local name is not the end of its name");
            log += ' ';
            log += a.name;
            log += '=';
            log += a.value;
            log += '\x01';
        }
        log += '>';
    }
    void endElement(std::string_view name) override {
        log += "</";
        log += name;
        log += '>';
    }
    void text(std::string_view text) override {
        if (text.empty()) return;
        if (!log.empty() && log.back() == '\x02') {
            log.pop_back();
        } else {
            log += '\x02';
        }
        log += text;
        log += '\x02';
    }
};

struct Reading {
    bool failed = false;
    std::string events;
};

// Reads the part in pieces of the given sizes, in turn (none: at once).
Reading read(std::string_view part, std::string_view pieces) {
    Recorder recorder;
    Reading result;
    try {
        excel::XmlStream stream(recorder, "fuzz.xml");
        if (pieces.empty()) {
            std::copy(part.begin(), part.end(), stream.room(part.size()));
            stream.commit(part.size());
        } else {
            std::size_t next = 0;
            for (std::size_t at = 0; at < part.size();) {
                const std::size_t size = std::min<std::size_t>(
                    static_cast<unsigned char>(pieces[next++ % pieces.size()]) + 1, part.size() - at);
                stream.feed(part.data() + at, size);
                at += size;
            }
        }
        stream.finish();
    } catch (const excel::Error&) {
        result.failed = true;
    }
    result.events = std::move(recorder.log);
    return result;
}

}  // namespace

void xmlStream(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    // Piece sizes from 1 to 256 bytes, cycling through up to 4 of them.
    const std::string_view pieces = input.bytes(input.pick(4) + 1);
    const std::string_view part = input.rest();
    const Reading whole = read(part, {});
    const Reading cut = read(part, pieces);
    check(whole.failed == cut.failed, "the part cut into pieces is refused in one reading and not in the other");
    if (!whole.failed) check(whole.events == cut.events, "the part cut into pieces reads otherwise than in one piece");
}

}  // namespace fuzz
