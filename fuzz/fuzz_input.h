#pragma once
// Reading a fuzz input as a sequence of small choices: every read succeeds,
// giving zeros once the bytes run out, so any input means something.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::size_t left() const { return size_ - at_; }

    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t u16() {
        const unsigned low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }
    std::uint32_t u32() {
        const std::uint32_t low = u16();
        return low | (static_cast<std::uint32_t>(u16()) << 16);
    }
    // A choice among n (n > 0).
    std::size_t pick(std::size_t n) { return byte() % n; }

    // Up to n bytes.
    std::string_view bytes(std::size_t n) {
        n = std::min(n, left());
        const std::string_view taken(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return taken;
    }
    // A piece whose length comes first, as a byte.
    std::string_view shortBytes() { return bytes(byte()); }
    // A piece whose length comes first, as four bytes.
    std::string_view longBytes() { return bytes(u32()); }
    // Everything not read yet.
    std::string_view rest() { return bytes(left()); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace fuzz
