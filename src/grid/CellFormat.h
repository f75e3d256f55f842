// A cell's format, and a FormatPatch: some of its fields set at one level of the grid (sheet,
// column, row or cell). kCellFormatFields lists the fields once; the patch's bits and its
// copying are made from that list, and a check below fails the build when a field of
// CellFormat is missing from it.
#pragma once

#include "grid/CellTypes.h"

#include <cstdint>
#include <tuple>
#include <type_traits>

namespace grid {

struct CellFormat {
    int type = kCellTypeEdit;
    int decPlaces = 2;
    bool showSep = false;
    double max = 99999999999999.0;
    double min = -99999999999999.0;
    int hAlign = kHAlignByCellType;
    int vAlign = kVAlignCenter;
    bool negRed = false;
    bool bold = false;
    double fontSize = 0;  // 0: the grid's font
    bool lock = false;
};

namespace detail {
template <class A, class B>
constexpr bool SameMember(A a, B b) {
    if constexpr (std::is_same_v<A, B>)
        return a == b;
    else
        return false;
}
// How many fields an aggregate has: the most values its braces take (C++20 has no reflection).
struct AnyValue {
    template <class T>
    constexpr operator T() const;  // only ever named, never called
};
template <class T, class... Values>
constexpr int FieldCount() {
    if constexpr (requires { T{Values{}..., AnyValue{}}; })
        return FieldCount<T, Values..., AnyValue>();
    else
        return int(sizeof...(Values));
}
}  // namespace detail

// Every field of CellFormat; a patch marks a field set with the bit of its place here.
inline constexpr std::tuple kCellFormatFields{
    &CellFormat::type, &CellFormat::decPlaces, &CellFormat::showSep, &CellFormat::max,
    &CellFormat::min,  &CellFormat::hAlign,    &CellFormat::vAlign,  &CellFormat::negRed,
    &CellFormat::bold, &CellFormat::fontSize,  &CellFormat::lock,
};

static_assert(std::tuple_size_v<decltype(kCellFormatFields)> == detail::FieldCount<CellFormat>(),
              "every field of CellFormat belongs in kCellFormatFields");
static_assert(std::tuple_size_v<decltype(kCellFormatFields)> <= 16, "a FormatPatch has 16 bits");
static_assert(std::apply(
                  [](auto... a) {
                      int same = 0;
                      auto count = [&](auto x) { ((same += detail::SameMember(x, a)), ...); };
                      (count(a), ...);
                      return same == int(sizeof...(a));
                  },
                  kCellFormatFields),
              "a field listed twice in kCellFormatFields");

class FormatPatch {
public:
    // A patch that sets one field: FormatPatch::of<&CellFormat::bold>(true).
    template <auto Field, class Value>
    static FormatPatch of(Value value) {
        FormatPatch p;
        p.mask_ = bitOf<Field>();
        p.v_.*Field = value;
        return p;
    }
    // Takes the fields `other` sets, over this patch's own.
    void merge(const FormatPatch& other) {
        other.applyTo(v_);
        mask_ |= other.mask_;
    }
    // Forgets the fields `other` sets.
    void clear(const FormatPatch& other) { mask_ &= uint16_t(~other.mask_); }
    bool empty() const { return mask_ == 0; }
    template <auto Field>
    bool sets() const {
        return mask_ & bitOf<Field>();
    }
    void applyTo(CellFormat& f) const {
        if (!mask_)
            return;
        std::apply(
            [&](auto... field) {
                uint16_t bit = 1;
                ((mask_ & bit ? void(f.*field = v_.*field) : void(), bit <<= 1), ...);
            },
            kCellFormatFields);
    }

private:
    template <auto Field>
    static constexpr uint16_t bitOf() {
        constexpr int place = std::apply(
            [](auto... field) {
                int at = -1, i = 0;
                ((detail::SameMember(field, Field) ? at = i : 0, ++i), ...);
                return at;
            },
            kCellFormatFields);
        static_assert(place >= 0, "a field of CellFormat missing from kCellFormatFields");
        return uint16_t(1u << place);
    }

    uint16_t mask_ = 0;
    CellFormat v_;
};

}  // namespace grid
