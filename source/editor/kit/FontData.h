#pragma once

#include <cstddef>
#include <cstdint>

// Reading the tables of TrueType and OpenType font data: every read is
// bounds-checked and fails, rather than runs past the end, on short data.
namespace fontdata
{
class Reader
{
public:
    Reader() = default;
    Reader (const unsigned char* d, std::size_t s) : data (d), size (s) {}

    bool u8 (std::size_t at, std::uint32_t& out) const
    {
        if (at >= size)
            return false;
        out = data[at];
        return true;
    }

    bool u16 (std::size_t at, std::uint32_t& out) const
    {
        if (at > size || size - at < 2)
            return false;
        out = (std::uint32_t) data[at] << 8 | data[at + 1];
        return true;
    }

    bool s16 (std::size_t at, std::int32_t& out) const
    {
        std::uint32_t u = 0;
        if (! u16 (at, u))
            return false;
        out = (std::int32_t) (std::int16_t) (std::uint16_t) u;
        return true;
    }

    bool u32 (std::size_t at, std::uint32_t& out) const
    {
        if (at > size || size - at < 4)
            return false;
        out = (std::uint32_t) data[at] << 24 | (std::uint32_t) data[at + 1] << 16
            | (std::uint32_t) data[at + 2] << 8 | data[at + 3];
        return true;
    }

    // From the offset to the end; empty past the end.
    Reader sub (std::size_t at) const { return at <= size ? Reader (data + at, size - at) : Reader(); }

    // The given length from the offset, cut at the end.
    Reader sub (std::size_t at, std::size_t length) const
    {
        if (at > size)
            return {};
        return Reader (data + at, length < size - at ? length : size - at);
    }

    std::size_t getSize() const noexcept { return size; }

private:
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

constexpr std::uint32_t tag (const char (&name)[5])
{
    return (std::uint32_t) (unsigned char) name[0] << 24 | (std::uint32_t) (unsigned char) name[1] << 16
         | (std::uint32_t) (unsigned char) name[2] << 8 | (unsigned char) name[3];
}

// The table with the tag, as far as the data holds it; false when the font
// has none or its directory cannot be read.
inline bool findTable (const Reader& font, std::uint32_t wanted, Reader& table)
{
    std::uint32_t numTables = 0;
    if (! font.u16 (4, numTables))
        return false;

    for (std::uint32_t i = 0; i < numTables; ++i)
    {
        const std::size_t entry = 12 + 16 * (std::size_t) i;
        std::uint32_t tableTag = 0, offset = 0, length = 0;
        if (! font.u32 (entry, tableTag) || ! font.u32 (entry + 8, offset) || ! font.u32 (entry + 12, length))
            return false;

        if (tableTag == wanted)
        {
            table = font.sub (offset, length);
            return true;
        }
    }

    return false;
}
} // namespace fontdata
