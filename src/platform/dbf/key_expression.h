#pragma once
// Index key expressions the engine can evaluate: a field name, or
// upper(<character field>). Character keys are the field's bytes (blank-padded
// to the width); numeric and date keys are 8-byte doubles ordered by memcmp.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"

namespace dbf {

class KeyExpression {
public:
    // nullopt when the text is not one of the supported forms or names no field.
    static std::optional<KeyExpression> parse(std::string_view text, const Structure& fields,
                                              const std::vector<int>& offsets);

    int length() const { return length_; }
    std::uint8_t pad() const { return pad_; }
    bool usesField(int field) const { return field == field_; }
    // `record` is the whole record, deletion flag first; `out` gets length() bytes.
    void evaluate(const std::uint8_t* record, std::uint8_t* out) const;
    // A search text turned into key bytes (character keys: as given, cut to the length).
    std::vector<std::uint8_t> searchKey(std::string_view text) const;

private:
    enum class Kind { Text, Upper, Number, Date };
    Kind kind_ = Kind::Text;
    int field_ = -1;
    int offset_ = 0;
    int width_ = 0;
    int length_ = 0;
    std::uint8_t pad_ = ' ';
};

}  // namespace dbf
