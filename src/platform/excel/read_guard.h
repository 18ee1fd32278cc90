#pragma once
// Reading a workbook file fails in one way only, with Error: a file that
// asks for more memory than there is, or that trips any other library
// exception, is a workbook that cannot be opened or read, never a crash.
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "platform/excel/application.h"

namespace excel {

template <typename Read>
decltype(auto) readGuarded(std::string_view what, Read&& read) {
    try {
        return read();
    } catch (const Error&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw Error(std::string(what) + ": not enough memory to read the workbook");
    } catch (const std::exception& e) {
        throw Error(std::string(what) + ": " + e.what());
    }
}

}  // namespace excel
