#pragma once
// Generic reading of contract values from a Cursor, driven by the member's
// type and, for records, by RecordTraits<R>:
//
//   std::string        a JSON string, escapes decoded
//   std::uint64_t      a counter; std::uint32_t a 32-bit counter
//   bool               `true` / `false`
//   Time, Uuid         a JSON string in the time or UUID spellings
//   an enumeration     a word, or a one-member object {"word": null}
//   a record           an object, or an array in field order
//   std::vector<T>     an array of T
//   std::optional<T>   `null` (none) or a T
//
// read_value(cursor, out) reads one value at the cursor into `out`, which must
// be value-initialised, and leaves the cursor after it. read_body<R>(body)
// reads a whole body: one value with only whitespace around it. Any failure
// is the one outcome "unreadable": false / std::nullopt, with nothing kept.

#include "contract/json/enum_words.hpp"
#include "contract/json/json_cursor.hpp"
#include "contract/json/record_fields.hpp"
#include "contract/json/time_text.hpp"
#include "contract/json/uuid_text.hpp"
#include "contract/json/values.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace larkspire::contract {

// The failure of a named value reader (see enumeration_readers.hpp).
struct Unreadable {};

template <class T>
using Reading = std::expected<T, Unreadable>;

template <class E>
concept Enumeration = std::is_enum_v<E> && requires {
  EnumWords<E>::words;
  EnumWords<E>::leniency;
};

template <class R>
concept Record = requires {
  RecordTraits<R>::fields;
  RecordTraits<R>::policy;
};

namespace detail {
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
} // namespace detail

// The variant of a decoded word: byte for byte, case-sensitive. A lenient
// enumeration gives its final variant `unknown` for any other word; a strict
// one gives none.
template <Enumeration E>
constexpr std::optional<E> match_word(std::string_view word) noexcept {
  const auto& words = EnumWords<E>::words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const bool same =
        std::is_constant_evaluated() ? words[i] == word : detail::same_bytes(words[i], word);
    if (same) return static_cast<E>(i);
  }
  if constexpr (EnumWords<E>::leniency == Leniency::lenient) {
    return static_cast<E>(words.size());
  } else {
    return std::nullopt;
  }
}

template <class T>
bool read_value(Cursor& cursor, T& out);

template <Enumeration E>
bool read_enumeration(Cursor& cursor, E& out) {
  const int next = cursor.peek();
  if (next == '"') {
    const auto word = cursor.read_text_view();
    if (!word) return false;
    const auto variant = match_word<E>(*word);
    if (!variant) return false;
    out = *variant;
    return true;
  }
  if (next != '{' || !cursor.open('{')) return false;
  if (cursor.peek() != '"') return false;
  const auto word = cursor.read_text_view();
  if (!word) return false;
  const auto variant = match_word<E>(*word);
  if (!variant || !cursor.consume(':') || !cursor.consume_null() || !cursor.close('}')) {
    return false;
  }
  out = *variant;
  return true;
}

namespace detail {

template <class R>
using FieldTuple = std::remove_cvref_t<decltype(RecordTraits<R>::fields)>;

template <class R>
inline constexpr std::size_t field_count = std::tuple_size_v<FieldTuple<R>>;

template <class R, std::size_t I>
using FieldAt = std::tuple_element_t<I, FieldTuple<R>>;

template <class R, std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> keys_of(std::index_sequence<I...>) {
  return {std::get<I>(RecordTraits<R>::fields).key...};
}

template <class R, std::size_t... I>
constexpr std::array<FieldKind, sizeof...(I)> kinds_of(std::index_sequence<I...>) {
  return {std::get<I>(RecordTraits<R>::fields).kind...};
}

template <class R>
struct RecordTable {
  static constexpr std::size_t size = field_count<R>;
  static constexpr auto keys = keys_of<R>(std::make_index_sequence<size>{});
  static constexpr auto kinds = kinds_of<R>(std::make_index_sequence<size>{});

  static constexpr std::uint64_t required_mask = [] {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < size; ++i) {
      if (kinds[i] == FieldKind::required) mask |= std::uint64_t{1} << i;
    }
    return mask;
  }();

  // The shortest array form: up to the last field that is not defaulted.
  static constexpr std::size_t min_array_size = [] {
    std::size_t n = 0;
    for (std::size_t i = 0; i < size; ++i) {
      if (kinds[i] != FieldKind::defaulted) n = i + 1;
    }
    return n;
  }();

  static constexpr bool keys_distinct = [] {
    for (std::size_t i = 0; i < size; ++i) {
      for (std::size_t j = i + 1; j < size; ++j) {
        if (keys[i] == keys[j]) return false;
      }
    }
    return true;
  }();
};

template <class R, std::size_t I>
constexpr bool field_is_well_formed() {
  using F = FieldAt<R, I>;
  constexpr FieldKind kind = std::get<I>(RecordTraits<R>::fields).kind;
  constexpr bool optional_type = is_optional<typename F::value_type>::value;
  return std::is_same_v<typename F::record_type, R> &&
         (kind != FieldKind::optional || optional_type) &&
         (kind != FieldKind::required || !optional_type);
}

template <class R, std::size_t I>
bool read_field(Cursor& cursor, R& record) {
  return read_value(cursor, record.*(FieldAt<R, I>::member));
}

template <class R, std::size_t... I>
constexpr auto field_readers(std::index_sequence<I...>) {
  static_assert((field_is_well_formed<R, I>() && ...),
                "a field belongs to another record, or its kind does not fit its type");
  return std::array<bool (*)(Cursor&, R&), sizeof...(I)>{&read_field<R, I>...};
}

template <class R>
inline constexpr auto readers_of = field_readers<R>(std::make_index_sequence<field_count<R>>{});

template <class R>
bool read_record_object(Cursor& cursor, R& out) {
  using Table = RecordTable<R>;
  if (!cursor.open('{')) return false;
  std::uint64_t seen = 0;
  std::size_t expected = 0;
  if (!cursor.close('}')) {
    for (;;) {
      if (cursor.peek() != '"') return false;
      const auto key = cursor.read_text_view();
      if (!key || !cursor.consume(':')) return false;
      // Members mostly come in declaration order: try the field after the
      // last one first.
      std::size_t index = expected;
      if (index >= Table::size || !detail::same_bytes(Table::keys[index], *key)) {
        index = 0;
        while (index < Table::size && !detail::same_bytes(Table::keys[index], *key))
          ++index;
      }
      expected = index + 1;
      if (index < Table::size) {
        const std::uint64_t bit = std::uint64_t{1} << index;
        if ((seen & bit) != 0) return false;
        seen |= bit;
        if (!readers_of<R>[index](cursor, out)) return false;
      } else if constexpr (RecordTraits<R>::policy == Policy::lenient) {
        if (!cursor.skip_value()) return false;
      } else {
        return false;
      }
      if (cursor.consume(',')) continue;
      if (cursor.close('}')) break;
      return false;
    }
  }
  return (seen & Table::required_mask) == Table::required_mask;
}

template <class R>
bool read_record_array(Cursor& cursor, R& out) {
  using Table = RecordTable<R>;
  if (!cursor.open('[')) return false;
  std::size_t count = 0;
  if (!cursor.close(']')) {
    for (;;) {
      if (count == Table::size || !readers_of<R>[count](cursor, out)) return false;
      ++count;
      if (cursor.consume(',')) continue;
      if (cursor.close(']')) break;
      return false;
    }
  }
  return count >= Table::min_array_size;
}

} // namespace detail

template <Record R>
bool read_record(Cursor& cursor, R& out) {
  using Table = detail::RecordTable<R>;
  static_assert(Table::size <= 64, "a record has at most 64 fields");
  static_assert(Table::keys_distinct, "two fields of a record share a key");
  const int next = cursor.peek();
  if (next == '{') return detail::read_record_object(cursor, out);
  if (next == '[') return detail::read_record_array(cursor, out);
  return false;
}

template <class T>
bool read_list(Cursor& cursor, std::vector<T>& out) {
  if (!cursor.open('[')) return false;
  if (cursor.close(']')) return true;
  for (;;) {
    if (!read_value(cursor, out.emplace_back())) return false;
    if (cursor.consume(',')) continue;
    return cursor.close(']');
  }
}

template <class T>
bool read_value(Cursor& cursor, T& out) {
  if constexpr (std::is_same_v<T, std::string>) {
    return cursor.peek() == '"' && cursor.read_text(out);
  } else if constexpr (std::is_same_v<T, bool>) {
    const auto flag = cursor.read_flag();
    if (flag) out = *flag;
    return flag.has_value();
  } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::uint32_t>) {
    const auto counter = cursor.read_counter(std::numeric_limits<T>::max());
    if (counter) out = static_cast<T>(*counter);
    return counter.has_value();
  } else if constexpr (std::is_same_v<T, Time> || std::is_same_v<T, Uuid>) {
    if (cursor.peek() != '"') return false;
    const auto text = cursor.read_text_view();
    if (!text) return false;
    std::optional<T> value;
    if constexpr (std::is_same_v<T, Time>) {
      value = parse_time_text(*text);
    } else {
      value = parse_uuid_text(*text);
    }
    if (value) out = *value;
    return value.has_value();
  } else if constexpr (Enumeration<T>) {
    return read_enumeration(cursor, out);
  } else if constexpr (detail::is_optional<T>::value) {
    if (cursor.consume_null()) {
      out.reset();
      return true;
    }
    return read_value(cursor, out.emplace());
  } else if constexpr (detail::is_vector<T>::value) {
    return read_list(cursor, out);
  } else if constexpr (Record<T>) {
    return read_record(cursor, out);
  } else {
    static_assert(sizeof(T) == 0, "no contract reading for this type");
  }
}

// Reads one value of type T at the cursor, as the named value readers give it.
template <class T>
Reading<T> read_named(Cursor& cursor) {
  T value{};
  if (!read_value(cursor, value)) return std::unexpected(Unreadable{});
  return value;
}

// Reads a whole body as one value of type T. The body is the bytes exactly as
// received; an empty body, whitespace alone, a byte-order mark or anything
// after the value is unreadable.
template <class T>
std::optional<T> read_body(std::string_view body) {
  Cursor cursor(body);
  T value{};
  if (!read_value(cursor, value) || !cursor.at_end()) return std::nullopt;
  return value;
}

} // namespace larkspire::contract
