// The XML reader of workbook parts: what each construct delivers, that a
// part cut into pieces anywhere reads the same as in one piece, and that
// what is not well-formed XML is an Error.
#include <gtest/gtest.h>

#include <string>

#include "platform/excel/application.h"
#include "platform/excel/xml_stream.h"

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
