#pragma once
// The OLE DB connection string: "keyword=value" pairs separated by
// semicolons. Keywords ignore letter case and surrounding blanks ("==" stands
// for an '=' inside a keyword); a value is either bare (up to the next
// semicolon, blanks around it dropped) or enclosed in single or double quotes,
// the enclosing quote doubled inside it. The last of a repeated keyword wins.
#include <map>
#include <string>
#include <string_view>

namespace ado {

// Keywords in lower case. Throws Error for a quoted value left open or text
// after a closing quote.
std::map<std::string, std::string> parseConnectionString(std::string_view text);

}  // namespace ado
