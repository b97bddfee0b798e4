// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/RowEncoder.h"

#include <limits>
#include <stdexcept>

#include "tests/support/jet/JetText.h"
#include "tests/support/jet/LittleEndian.h"
#include "tests/support/jet/RowPagePacker.h"

namespace mervosk::testsupport::jet {
namespace {

constexpr std::size_t kMaxTextChars = 255;
constexpr std::size_t kMaxCompressedMemoChars = 1024;  // Access leaves longer memos uncompressed

// writeFixed and variableBytes both wrap their errors with this, so the column name travels in the
// message. writeTableRows later adds the table name and row number in front.
std::runtime_error columnError(const ColumnLayout& column, const std::string& what) {
    return std::runtime_error("column '" + column.name + "': " + what);
}

const char* typeName(StoredType type) {
    switch (type) {
        case StoredType::Integer:
            return "Integer";
        case StoredType::Long:
            return "Long";
        case StoredType::Text:
            return "Text";
        case StoredType::Ole:
            return "OLE";
        case StoredType::Memo:
            return "Memo";
    }
    // Reached only for a value outside the enumeration, since each enumerator returns above.
    return "?";
}

void writeFixed(const ColumnLayout& column, const JetValue& value, std::uint8_t* at) {
    const auto* number = std::get_if<std::int32_t>(&value);
    if (number == nullptr) {
        throw columnError(column, std::string("a ") + typeName(column.type) + " column takes a number");
    }
    // Integer is range-checked against 16 bits, so 40000 throws. Long takes any int32 and stores
    // its two's-complement bits.
    if (column.type == StoredType::Integer) {
        if (*number < std::numeric_limits<std::int16_t>::min() || *number > std::numeric_limits<std::int16_t>::max()) {
            throw columnError(column, std::to_string(*number) + " does not fit an Integer column");
        }
        putU16(at, static_cast<std::uint16_t>(*number));
    } else {
        putU32(at, static_cast<std::uint32_t>(*number));
    }
}

// Jet 3 text: the code page's bytes, up to 255 in a Text column.
std::vector<std::uint8_t> jet3Bytes(const ColumnLayout& column, const std::string& text, MemoStore& memos,
                                    std::uint16_t codePage) {
    std::vector<std::uint8_t> bytes;
    try {
        // Only runtime_error is caught and rethrown with the column prefix; other exception types
        // pass through unchanged.
        bytes = codePageBytes(text, codePage);
    } catch (const std::runtime_error& error) {
        throw columnError(column, error.what());
    }
    if (column.type == StoredType::Text) {
        // The limit counts bytes after conversion, not characters of the UTF-8 input.
        if (bytes.size() > kMaxTextChars) {
            throw columnError(column,
                              "a Jet 3 Text column holds at most 255 bytes, not " + std::to_string(bytes.size()));
        }
        return bytes;
    }
    // Jet 3 memos go to the store as plain code-page bytes, with no compression step.
    return memos.store(bytes);
}

std::vector<std::uint8_t> variableBytes(const ColumnLayout& column, const JetValue& value, MemoStore& memos,
                                        const JetFormat& format) {
    const auto* text = std::get_if<std::string>(&value);
    // An OLE column accepts only Null, so any non-null OLE value ends here. So does a number given
    // to a Text or Memo column.
    if (text == nullptr || column.type == StoredType::Ole) {
        throw columnError(column, std::string("a ") + typeName(column.type) + " column takes " +
                                      (column.type == StoredType::Ole ? "only Null" : "a text"));
    }
    if (format.jet3) {
        return jet3Bytes(column, *text, memos, format.codePage);
    }
    std::u16string ucs2;
    try {
        ucs2 = utf8ToUcs2(*text);
    } catch (const std::runtime_error& error) {
        throw columnError(column, error.what());
    }
    if (column.type == StoredType::Text) {
        // The limit counts UTF-16 units after conversion: 255 ASCII characters pass and 256 throw.
        if (ucs2.size() > kMaxTextChars) {
            throw columnError(column, "a Text column holds at most 255 characters, not " + std::to_string(ucs2.size()));
        }
        // Text values always ask jetTextBytes for compression. Memos ask only up to
        // kMaxCompressedMemoChars units.
        return jetTextBytes(ucs2, true);
    }
    return memos.store(jetTextBytes(ucs2, ucs2.size() <= kMaxCompressedMemoChars));
}

// In Jet 3 the cast keeps only the low byte. This is why encodeRow refuses Jet 3 rows over 255
// bytes.
void appendCount(std::vector<std::uint8_t>& row, std::uint16_t value, const JetFormat& format) {
    if (format.jet3) {
        row.push_back(static_cast<std::uint8_t>(value));
    } else {
        appendU16(row, value);
    }
}

}  // namespace

std::vector<std::uint8_t> encodeRow(const TableLayout& layout, const std::vector<JetValue>& values, MemoStore& memos,
                                    const JetFormat& format) {
    if (values.size() != layout.columns.size()) {
        throw std::runtime_error("the row has " + std::to_string(values.size()) + " values for " +
                                 std::to_string(layout.columns.size()) + " columns");
    }
    const auto columnCount = static_cast<std::uint16_t>(layout.columns.size());
    const std::size_t countWidth = format.jet3 ? 1 : 2;
    std::vector<std::uint8_t> row;
    row.reserve(64);
    appendCount(row, columnCount, format);
    // The fixed part is sized up front so writeFixed can write at countWidth + fixedOffset in any
    // column order.
    row.resize(countWidth + layout.fixedSize, 0);  // a Null fixed column keeps its place
    // The extra slot, at index varCount, holds the offset where the variable data ends.
    std::vector<std::uint16_t> varOffsets(layout.varCount + 1u, 0);
    // One bit per column, rounded up to whole bytes: 9 columns need 2 bytes.
    std::vector<std::uint8_t> notNull((columnCount + 7u) / 8u, 0);

    for (const ColumnLayout& column : layout.columns) {
        // Values are indexed by column number, which makeTableLayout assigns in list order.
        const JetValue& value = values[column.number];
        const bool isNull = std::holds_alternative<std::monostate>(value);
        if (column.fixed) {
            if (!isNull) {
                writeFixed(column, value, row.data() + countWidth + column.fixedOffset);
            }
        } else {
            // The offset is recorded even for a Null value, so a Null variable column ends where
            // the next one starts and has zero length.
            varOffsets[column.varIndex] = static_cast<std::uint16_t>(row.size());
            if (!isNull) {
                const std::vector<std::uint8_t> bytes = variableBytes(column, value, memos, format);
                row.insert(row.end(), bytes.begin(), bytes.end());
            }
        }
        // A set bit means not Null. Column 10, for example, sets bit 2 of byte 1.
        if (!isNull) {
            notNull[column.number / 8u] =
                static_cast<std::uint8_t>(notNull[column.number / 8u] | (1u << (column.number % 8u)));
        }
    }
    // With no variable columns, neither the offset table nor its count is written.
    if (layout.varCount > 0) {
        varOffsets[layout.varCount] = static_cast<std::uint16_t>(row.size());
        // Offsets are appended last first. With varCount 2 the order is end marker, offset 1,
        // offset 0, then the count 2 and the null mask.
        for (std::size_t i = varOffsets.size(); i-- > 0;) {
            appendCount(row, varOffsets[i], format);
        }
        appendCount(row, layout.varCount, format);
    }
    row.insert(row.end(), notNull.begin(), notNull.end());
    // This is checked before the general limit because one-byte Jet 3 offsets cannot point past
    // byte 255.
    if (format.jet3 && row.size() > 255) {
        throw std::runtime_error("the row needs " + std::to_string(row.size()) +
                                 " bytes; this writer keeps Jet 3 rows under 256");
    }
    if (row.size() > format.maxRowSize()) {
        throw std::runtime_error("the row needs " + std::to_string(row.size()) + " bytes, more than a page holds");
    }
    return row;
}

}  // namespace mervosk::testsupport::jet
