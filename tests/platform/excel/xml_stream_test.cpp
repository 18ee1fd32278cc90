// The XML reader of workbook parts: what each construct delivers, that a
// part cut into pieces anywhere reads the same as in one piece, and that
// what is not well-formed XML is an Error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/excel/application.h"
#include "platform/excel/xml_stream.h"
#include "support/param_name.h"

namespace {

// Writes every event as text: "<name a=v b=w>", "[text]", "</name>";
// adjacent text events are joined, as a reader cut into pieces may split them.
class Recorder : public excel::XmlEvents {
public:
    std::string log;
    void startElement(std::string_view name, const excel::XmlAttributes& attributes) override {
        log += "<" + std::string(name);
        for (const auto& a : attributes) log += " " + std::string(a.local) + "=" + std::string(a.value);
        log += ">";
    }
    void endElement(std::string_view name) override { log += "</" + std::string(name) + ">"; }
    void text(std::string_view text) override {
        if (text.empty()) return;
        if (!log.empty() && log.back() == ']') {
            log.pop_back();
            log += std::string(text) + "]";
        } else {
            log += "[" + std::string(text) + "]";
        }
    }
};

// Reads xml in pieces of `piece` bytes (0: at once, through room/commit).
std::string readXml(const std::string& xml, std::size_t piece = 0) {
    Recorder recorder;
    excel::XmlStream stream(recorder, "test.xml");
    if (piece == 0) {
        std::copy(xml.begin(), xml.end(), stream.room(xml.size()));
        stream.commit(xml.size());
    } else {
        for (std::size_t at = 0; at < xml.size(); at += piece)
            stream.feed(xml.data() + at, std::min(piece, xml.size() - at));
    }
    stream.finish();
    return recorder.log;
}

struct Case {
    const char* xml;
    const char* events;
};

const Case kWellFormed[] = {
    {"<a/>", "<a></a>"},
    {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a>x</a>", "<a>[x]</a>"},
    {"\xEF\xBB\xBF<a>bom</a>", "<a>[bom]</a>"},
    {"<x:a xmlns:x=\"u\"><x:b r=\"A1\" x:t='s'/></x:a>", "<a x=u><b r=A1 t=s></b></a>"},
    {"<a>&lt;&gt;&amp;&quot;&apos;</a>", "<a>[<>&\"']</a>"},
    {"<a>&#65;&#x42;&#xe9;&#8364;</a>", "<a>[AB\xC3\xA9\xE2\x82\xAC]</a>"},
    {"<a>one\r\ntwo\rthree\nfour</a>", "<a>[one\ntwo\nthree\nfour]</a>"},
    {"<a v=\"x&amp;y &#10; z\tw\r\nq\"/>", "<a v=x&y \n z w q></a>"},
    {"<a v='a\"b' w=\"c'd\" e=\">\"/>", "<a v=a\"b w=c'd e=>></a>"},
    {"<a><![CDATA[<not> &amp; a tag]]></a>", "<a>[<not> &amp; a tag]</a>"},
    {"<a><!-- <b>comment</b> -->x<?pi data?>y</a><!-- after -->", "<a>[xy]</a>"},
    {"<a>\xC3\xB1" "and\xE2\x82\xAC</a>", "<a>[\xC3\xB1" "and\xE2\x82\xAC]</a>"},
    {"<a  b = \"1\"  >\n  <c/>\n</a  >", "<a b=1>[\n  ]<c></c>[\n]</a>"},
};

TEST(XmlStream, EachConstructDeliversItsEvents) {
    for (const Case& c : kWellFormed) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(readXml(c.xml), c.events);
    }
}

TEST(XmlStream, PiecesOfAnySizeReadTheSame) {
    std::string all;
    for (const Case& c : kWellFormed) {
        std::string xml = c.xml;
        if (xml.rfind("<?xml", 0) == 0 || xml.rfind("\xEF", 0) == 0) continue;  // only at the start
        all += xml.substr(0, xml.find("<!-- after"));
    }
    const std::string document = "<root>" + all + "</root>";
    const std::string whole = readXml(document);
    for (std::size_t piece : {1, 2, 3, 5, 7, 64}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(readXml(document, piece), whole);
    }
    // Text longer than a piece, with references and line ends on the edges.
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "ab&amp;\r\n\xC3\xB1";
    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += "ab&\n\xC3\xB1";
    EXPECT_EQ(readXml("<t>" + text + "</t>", 4099), "<t>[" + expected + "]</t>");
}

struct Bad {
    const char* xml;
    const char* why;
};

TEST(XmlStream, WhatIsNotWellFormedIsAnError) {
    const Bad cases[] = {
        {"", "no element found"},
        {"<a>", "no element found"},
        {"<a></b>", "mismatched tag"},
        {"<a><b></a></b>", "mismatched tag"},
        {"<a>&unknown;</a>", "undefined entity"},
        {"<a>&amp</a>", "bad reference"},
        {"<a>&#0;</a>", "invalid character"},
        {"<a>&#xD800;</a>", "invalid character"},
        {"<a>\x01</a>", "invalid token"},
        {"<a>\xC3</a>", "invalid UTF-8"},
        {"<a>\xC0\xAF</a>", "invalid UTF-8"},
        {"<a>\xED\xA0\x80</a>", "invalid UTF-8"},
        {"<a b=\"1\" b=\"2\"/>", "duplicate attribute"},
        {"<a b=1/>", "invalid token"},
        {"<a b=\"<\"/>", "invalid token"},
        {"<a b=\"1\"c=\"2\"/>", "invalid token"},
        {"<a/><b/>", "junk after document element"},
        {"<a/>text", "junk after document element"},
        {"text<a/>", "syntax error"},
        {"<a><![CDATA[open</a>", "unclosed"},
        {"<a><!-- open</a>", "unclosed"},
        {"<a><!ELEMENT a ANY></a>", "syntax error"},
        {"<!DOCTYPE a><a/>", "document type declarations are not allowed"},
        {"< a/>", "invalid token"},
        {"<1a/>", "invalid token"},
        {"<a 2b=\"1\"/>", "invalid token"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.xml);
        for (std::size_t piece : {0, 1}) {
            try {
                readXml(c.xml, piece);
                ADD_FAILURE() << "read without error";
            } catch (const excel::Error& e) {
                EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find("test.xml"), std::string::npos) << e.what();
            }
        }
    }
}

// A text longer than the reader holds back, with an '&' that never ends.
TEST(XmlStream, LongTextWithABrokenReference) {
    const std::string xml = "<a>&" + std::string(10000, 'x') + "</a>";
    for (std::size_t piece : {0, 1, 1000}) {
        try {
            readXml(xml, piece);
            ADD_FAILURE() << "read without error";
        } catch (const excel::Error& e) {
            EXPECT_NE(std::string(e.what()).find("bad reference"), std::string::npos) << e.what();
        }
    }
}

// Reads xml in pieces of `piece` bytes through room/commit, as the sheet
// reader feeds it.
std::string readInPieces(const std::string& xml, std::size_t piece) {
    Recorder recorder;
    excel::XmlStream stream(recorder, "test.xml");
    for (std::size_t at = 0; at < xml.size(); at += piece) {
        const std::size_t n = std::min(piece, xml.size() - at);
        std::copy(xml.data() + at, xml.data() + at + n, stream.room(piece));
        stream.commit(n);
    }
    stream.finish();
    return recorder.log;
}

// Constructs many pieces long: each is kept until its end arrives and then
// read whole, exactly as when it comes in one piece. The attribute value is
// 16 MiB long, with references and a '>' inside its quotes; the other
// constructs 2 MiB.
TEST(XmlStream, ConstructsLongerThanManyPiecesReadWhole) {
    constexpr std::size_t kLong = 16u << 20;
    std::string value(kLong, 'v');
    for (std::size_t i = 1000; i < kLong; i += 100000) value.replace(i, 5, "&amp;");
    value.replace(kLong / 2, 1, ">");  // a '>' inside the quotes ends nothing
    std::string decoded;
    for (std::size_t i = 0; i < value.size();) {
        const bool reference = value.compare(i, 5, "&amp;") == 0;
        decoded += reference ? '&' : value[i];
        i += reference ? 5 : 1;
    }
    const std::string plain(2u << 20, 'p');
    struct Long {
        const char* what;
        std::string xml, events;
    };
    const Long cases[] = {
        {"attribute value", "<a x='1' v=\"" + value + "\" y=\"'\"/>", "<a x=1 v=" + decoded + " y='></a>"},
        {"element name", "<" + plain + ">t</" + plain + ">", "<" + plain + ">[t]</" + plain + ">"},
        {"blanks inside a tag", "<a" + std::string(plain.size(), ' ') + "b='1'/>", "<a b=1></a>"},
        {"comment", "<a>x<!--" + plain + "-->y</a>", "<a>[xy]</a>"},
        {"processing instruction", "<a>x<?pi " + plain + "?>y</a>", "<a>[xy]</a>"},
        {"section", "<a><![CDATA[" + plain + "]]></a>", "<a>[" + plain + "]</a>"},
    };
    for (const Long& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t piece : {std::size_t{64} << 10, std::size_t{65537}}) {
            SCOPED_TRACE(piece);
            const std::string events = readInPieces(c.xml, piece);
            EXPECT_TRUE(events == c.events) << testing_support::shortened(events, 80);
        }
    }
    // A long tag that never ends.
    try {
        readInPieces("<a v='" + plain, 64u << 10);
        ADD_FAILURE() << "read without error";
    } catch (const excel::Error& e) {
        EXPECT_NE(std::string(e.what()).find("unclosed token"), std::string::npos) << e.what();
    }
}

// The reader holds one construct whole; one longer than it holds is
// refused, named as such, instead of taking memory without end.
TEST(XmlStream, AConstructPastTheLimitIsRefused) {
    const std::string piece(1u << 20, 'x');
    for (const char* head : {"<a v='", "<a><!--"}) {
        SCOPED_TRACE(head);
        Recorder recorder;
        excel::XmlStream stream(recorder, "test.xml");
        stream.feed(head, std::strlen(head));
        try {
            for (int mib = 0; mib < 65; ++mib) stream.feed(piece.data(), piece.size());
            ADD_FAILURE() << "65 MiB taken";
        } catch (const excel::Error& e) {
            EXPECT_NE(std::string(e.what()).find("refused workbook part test.xml"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("longer than 64 MiB"), std::string::npos) << e.what();
        }
    }
}

// An element with many attributes: each is delivered, and a name given
// twice is refused wherever the two stand; names with different prefixes
// are different names.
TEST(XmlStream, ManyAttributes) {
    constexpr int kCount = 80000;
    std::string xml = "<a", events = "<a";
    for (int i = 0; i < kCount; ++i) {
        const std::string n = std::to_string(i);
        xml += " x" + n + "='" + n + "'";
        events += " x" + n + "=" + n;
    }
    EXPECT_EQ(readXml(xml + " p:x0='p' q:x0='q'/>"), events + " x0=p x0=q></a>");
    EXPECT_EQ(readInPieces(xml + "/>", 4096), events + "></a>");
    for (const std::string& twice : {xml + " x0='again'/>", xml + " x79999='again'/>", xml + " p:x1='1' p:x1='2'/>"}) {
        for (std::size_t piece : {std::size_t{0}, std::size_t{4096}}) {
            try {
                piece == 0 ? readXml(twice) : readInPieces(twice, piece);
                ADD_FAILURE() << "read without error";
            } catch (const excel::Error& e) {
                EXPECT_NE(std::string(e.what()).find("duplicate attribute"), std::string::npos) << e.what();
            }
        }
    }
}

// An exception thrown by a handler leaves the reader as it is.
TEST(XmlStream, HandlerErrorsComeThrough) {
    struct Throwing : excel::XmlEvents {
        void startElement(std::string_view name, const excel::XmlAttributes&) override {
            if (name == "bad") throw excel::Error("handler refused bad");
        }
        void endElement(std::string_view) override {}
    } events;
    excel::XmlStream stream(events, "test.xml");
    const std::string xml = "<a><ok/><bad/></a>";
    try {
        stream.feed(xml.data(), xml.size());
        ADD_FAILURE() << "no error";
    } catch (const excel::Error& e) {
        EXPECT_STREQ(e.what(), "handler refused bad");
    }
}

}  // namespace
