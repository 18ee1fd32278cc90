// Index key expressions as other programs write them into a compound index:
// any text either parses against the table's fields or is refused, and a
// parsed key evaluates to exactly its length from any record bytes.
//
// Input: a byte choosing the tag's key length (0: a new tag), the
// expression up to the first line end, then the record's bytes.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"
#include "platform/dbf/key_expression.h"

namespace fuzz {

namespace {

// The fields of the tables the program indexes, and some others.
const dbf::Structure& fields() {
    static const dbf::Structure structure = {
        {"CUENTA", 'C', 10, 0}, {"RS", 'C', 40, 0}, {"MONTO", 'N', 12, 2}, {"FECHA", 'D', 8, 0}, {"ACTIVO", 'L', 1, 0},
        {"NOTA", 'M', 10, 0},   {"X", 'C', 1, 0},   {"TASA", 'F', 20, 10}, {"CORTA", 'D', 6, 0}, {"LARGO", 'C', 300, 0},
    };
    return structure;
}

std::vector<int> offsets(int& recordLength) {
    std::vector<int> at;
    int offset = 1;  // the deletion flag
    for (const dbf::Field& f : fields()) {
        at.push_back(offset);
        offset += f.width;
    }
    recordLength = offset;
    return at;
}

}  // namespace

void keyExpression(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const int keyLength = input.byte();
    const std::string_view rest = input.rest();
    const std::size_t lineEnd = rest.find('\n');
    const std::string_view text = rest.substr(0, lineEnd);
    const std::string_view recordBytes =
        lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);

    int recordLength = 0;
    const std::vector<int> at = offsets(recordLength);
    const auto key = dbf::KeyExpression::parse(text, fields(), at, keyLength);
    if (!key) return;
    check(key->length() >= 1 && key->length() <= 240, "a key length no index can hold");
    if (keyLength != 0) check(key->length() == keyLength, "a key of another length than its tag's");

    // The record exactly as long as the table's: a read past it is a fault.
    std::vector<std::uint8_t> record(static_cast<std::size_t>(recordLength), ' ');
    std::copy_n(recordBytes.begin(), std::min(recordBytes.size(), record.size()), record.begin());
    std::vector<std::uint8_t> first(static_cast<std::size_t>(key->length()));
    key->evaluate(record.data(), first.data());
    // Evaluating again gives the same key (the scratch space is reused).
    std::vector<std::uint8_t> again(first.size());
    key->evaluate(record.data(), again.data());
    check(first == again, "the same record gave two keys");

    const auto search = key->searchKey(std::string_view(reinterpret_cast<const char*>(first.data()), first.size()));
    check(search.size() <= first.size(), "a search key longer than the keys");
}

}  // namespace fuzz
