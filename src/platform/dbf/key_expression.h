#pragma once
// Index key expressions as xBase programs write them: fields joined with `+`,
// upper(), trim()/rtrim(), ltrim(), alltrim(), left(), right(), substr(),
// str() and dtos(), nested, in any letter case, with blanks anywhere, and
// function names shortened to their first four letters as xBase allows.
// Character keys have a fixed length: a value of another length (a trimmed
// field) is cut or padded with blanks to it. A key that is a numeric or date
// field alone is an 8-byte double ordered by memcmp.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"

namespace dbf {

class KeyExpression {
public:
    // nullopt when the text is not an expression the engine can evaluate, or
    // names a field the table does not have. `keyLength` is the length of the
    // tag's keys when the tag exists already; 0 for a new tag, whose keys
    // then take the longest value the expression can give.
    static std::optional<KeyExpression> parse(std::string_view text, const Structure& fields,
                                              const std::vector<int>& offsets, int keyLength = 0);

    int length() const { return length_; }
    std::uint8_t pad() const { return pad_; }
    // `record` is the whole record, deletion flag first; `out` gets length() bytes.
    void evaluate(const std::uint8_t* record, std::uint8_t* out) const;
    // A search text turned into key bytes (character keys: as given, cut to the length).
    std::vector<std::uint8_t> searchKey(std::string_view text) const;

    struct Term;

private:
    enum class Kind { Text, Upper, Number, Date, Expression };
    Kind kind_ = Kind::Text;
    int offset_ = 0;
    int width_ = 0;
    int length_ = 0;
    std::uint8_t pad_ = ' ';
    std::shared_ptr<const Term> term_;  // Kind::Expression only
    mutable std::string scratch_;
};

}  // namespace dbf
