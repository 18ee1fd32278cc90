#include "platform/excel/xml_stream.h"

#include <expat.h>

#include <cstring>
#include <exception>

#include "platform/excel/application.h"

namespace excel {

std::string_view localName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

const char* attributeValue(const char** attributes, std::string_view name) {
    for (const char** a = attributes; a && *a; a += 2)
        if (localName(a[0]) == name) return a[1];
    return nullptr;
}

struct XmlStream::Impl {
    XML_Parser parser = nullptr;
    XmlEvents* events = nullptr;
    std::string part;
    std::string refused;            // why the document was refused
    std::exception_ptr failure;     // thrown by an event handler

    void stop(std::string why) {
        if (refused.empty()) refused = std::move(why);
        XML_StopParser(parser, XML_FALSE);
    }

    static void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<Impl*>(data);
        try {
            self->events->startElement(localName(name), attributes);
        } catch (...) {
            self->failure = std::current_exception();
            self->stop("handler failed");
        }
    }
    static void XMLCALL onEnd(void* data, const XML_Char* name) {
        auto* self = static_cast<Impl*>(data);
        try {
            self->events->endElement(localName(name));
        } catch (...) {
            self->failure = std::current_exception();
            self->stop("handler failed");
        }
    }
    static void XMLCALL onText(void* data, const XML_Char* text, int length) {
        auto* self = static_cast<Impl*>(data);
        try {
            self->events->text(std::string_view(text, static_cast<std::size_t>(length)));
        } catch (...) {
            self->failure = std::current_exception();
            self->stop("handler failed");
        }
    }
    static void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        static_cast<Impl*>(data)->stop("document type declarations are not allowed");
    }
    static void XMLCALL onEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
        static_cast<Impl*>(data)->stop("entity declarations are not allowed");
    }
    static int XMLCALL onExternal(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                  const XML_Char*) {
        static_cast<Impl*>(XML_GetUserData(parser))->refused = "external entities are not allowed";
        return XML_STATUS_ERROR;
    }
};

XmlStream::XmlStream(XmlEvents& events, std::string partName) : impl_(std::make_unique<Impl>()) {
    impl_->events = &events;
    impl_->part = std::move(partName);
    impl_->parser = XML_ParserCreate("UTF-8");
    if (!impl_->parser) throw Error("out of memory reading " + impl_->part);
    XML_SetUserData(impl_->parser, impl_.get());
    XML_SetElementHandler(impl_->parser, &Impl::onStart, &Impl::onEnd);
    XML_SetCharacterDataHandler(impl_->parser, &Impl::onText);
    XML_SetStartDoctypeDeclHandler(impl_->parser, &Impl::onDoctype);
    XML_SetEntityDeclHandler(impl_->parser, &Impl::onEntity);
    XML_SetExternalEntityRefHandler(impl_->parser, &Impl::onExternal);
    XML_SetParamEntityParsing(impl_->parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlStream::~XmlStream() { XML_ParserFree(impl_->parser); }

void XmlStream::check(int status) {
    if (impl_->failure) std::rethrow_exception(impl_->failure);
    if (!impl_->refused.empty()) throw Error("refused workbook part " + impl_->part + ": " + impl_->refused);
    if (status != XML_STATUS_OK) {
        throw Error("malformed workbook part " + impl_->part + " at line " +
                    std::to_string(XML_GetCurrentLineNumber(impl_->parser)) + ": " +
                    XML_ErrorString(XML_GetErrorCode(impl_->parser)));
    }
}

void XmlStream::feed(const char* data, std::size_t size) {
    constexpr std::size_t kPiece = 1 << 30;
    while (size > 0) {
        const std::size_t n = size < kPiece ? size : kPiece;
        check(XML_Parse(impl_->parser, data, static_cast<int>(n), XML_FALSE));
        data += n;
        size -= n;
    }
}

void XmlStream::finish() { check(XML_Parse(impl_->parser, "", 0, XML_TRUE)); }

}  // namespace excel
