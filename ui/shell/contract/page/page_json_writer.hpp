#pragma once
// A small streaming writer of the page's JSON: compact text, no object model.
// Each record lists its fields once, in the byte order of their keys
// (PageFields<R> below); the list is checked for that order at compile time,
// so nothing is sorted at run time.

#include "contract/json/json_text.hpp"
#include "contract/json/values.hpp"
#include "contract/records/enumerations.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace larkspire::contract {

// Writes straight into `out` through a raw cursor: the string is grown ahead
// of the writes (without zero-filling) and cut back to what was written when
// the writer goes away, so `out` holds the text only after that.
class PageJsonWriter {
public:
  explicit PageJsonWriter(std::string& out) : out_(out), size_(out.size()) {}
  PageJsonWriter(const PageJsonWriter&) = delete;
  PageJsonWriter& operator=(const PageJsonWriter&) = delete;
  ~PageJsonWriter() { out_.resize(size_); }

  void begin_object() {
    put('{');
    first_ = true;
  }
  void end_object() {
    put('}');
    first_ = false;
  }
  void begin_array() {
    put('[');
    first_ = true;
  }
  void end_array() {
    put(']');
    first_ = false;
  }
  // Before each member of an object; keys are fixed ASCII names that need no
  // escaping.
  void key(std::string_view name) {
    char* at = room(name.size() + 4);
    if (!first_) *at++ = ',';
    first_ = false;
    *at++ = '"';
    at = copy_bytes(at, name.data(), name.size());
    *at++ = '"';
    *at++ = ':';
    commit(at);
  }
  // Before each element of an array.
  void element() {
    if (!first_) put(',');
    first_ = false;
  }

  void text(std::string_view value) {
    put('"');
    std::size_t run_start = 0;
    for (;;) {
      const std::size_t i = find_json_escape(value, run_start);
      const std::size_t run = i - run_start;
      char* at = copy_bytes(room(run + max_json_escape_size + 1), value.data() + run_start, run);
      if (i >= value.size()) {
        *at++ = '"';
        commit(at);
        return;
      }
      commit(write_json_escape(at, static_cast<unsigned char>(value[i])));
      run_start = i + 1;
    }
  }
  void counter(std::uint64_t value) {
    char* at = room(20); // UINT64_MAX has 20 digits
    commit(std::to_chars(at, at + 20, value).ptr);
  }
  void flag(bool value) { literal(value ? std::string_view("true") : std::string_view("false")); }
  void time(const Time& value) {
    char* at = room(max_time_text_size + 2);
    *at++ = '"';
    at = write_time_text(at, value);
    *at++ = '"';
    commit(at);
  }
  void uuid(const Uuid& value) {
    char* at = room(uuid_text_size + 2);
    *at++ = '"';
    at = write_uuid_text(at, value);
    *at++ = '"';
    commit(at);
  }

private:
  // At least `n` writable bytes at the end of the text.
  char* room(std::size_t n) {
    if (out_.size() - size_ < n) grow(n);
    return out_.data() + size_;
  }
  void grow(std::size_t n) {
    const std::size_t wanted = std::max(size_ + n, out_.size() + out_.size() / 2 + 4096);
    // The new bytes are written before they are read, or cut off at the end.
    // `wanted` is given back as asked: libstdc++ 12 may pass a larger length.
    out_.resize_and_overwrite(wanted, [wanted](char*, std::size_t) { return wanted; });
  }
  // Keys and most texts are short: copied with fixed-size moves (two that
  // may overlap) instead of a call to memcpy.
  static char* copy_bytes(char* to, const char* from, std::size_t n) {
    if (n > 32) {
      std::memcpy(to, from, n);
    } else if (n >= 16) {
      std::memcpy(to, from, 16);
      std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
      for (std::size_t i = 0; i < n; ++i)
        to[i] = from[i];
    }
    return to + n;
  }
  void commit(const char* end) { size_ = static_cast<std::size_t>(end - out_.data()); }
  void put(char c) {
    *room(1) = c;
    ++size_;
  }
  void literal(std::string_view word) {
    char* at = room(word.size());
    std::memcpy(at, word.data(), word.size());
    commit(at + word.size());
  }

  std::string& out_;
  std::size_t size_; // bytes of `out_` written so far
  bool first_ = true;
};

// One written field: its key and its member. `omit_empty` leaves a list out
// when it has no entry (the snapshot's `loss`); optional fields without a
// value are always left out.
template <auto Member>
struct PageField {
  static constexpr auto member = Member;
  std::string_view key;
  bool omit_empty = false;
};

template <auto Member>
constexpr PageField<Member> page_field(std::string_view key, bool omit_empty = false) {
  return {key, omit_empty};
}

// Specialised for every record that reaches the page, with a tuple `fields`
// of page_field<&R::member>("key") in ascending byte order of the keys.
template <class R>
struct PageFields;

namespace page_json_detail {

template <class T>
concept PageRecord = requires {
  PageFields<T>::fields;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class Tuple>
constexpr bool keys_ascending(const Tuple& fields) {
  return std::apply(
      [](const auto&... field) {
        const std::array<std::string_view, sizeof...(field)> keys{field.key...};
        for (std::size_t i = 1; i < keys.size(); ++i) {
          if (!(keys[i - 1] < keys[i])) return false;
        }
        return true;
      },
      fields);
}

template <class T>
void write_value(PageJsonWriter& writer, const T& value);

template <class R>
void write_record(PageJsonWriter& writer, const R& record) {
  static_assert(keys_ascending(PageFields<R>::fields),
                "page fields must be listed in ascending byte order of their keys");
  writer.begin_object();
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              const auto& member = record.*(std::remove_cvref_t<decltype(field)>::member);
              using Member = std::remove_cvref_t<decltype(member)>;
              if constexpr (IsOptional<Member>::value) {
                if (!member) return;
                writer.key(field.key);
                write_value(writer, *member);
              } else {
                if constexpr (IsVector<Member>::value) {
                  if (field.omit_empty && member.empty()) return;
                }
                writer.key(field.key);
                write_value(writer, member);
              }
            }(),
            ...);
      },
      PageFields<R>::fields);
  writer.end_object();
}

template <class T>
void write_value(PageJsonWriter& writer, const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    writer.text(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    writer.flag(value);
  } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::uint32_t>) {
    writer.counter(value);
  } else if constexpr (std::is_same_v<T, Time>) {
    writer.time(value);
  } else if constexpr (std::is_same_v<T, Uuid>) {
    writer.uuid(value);
  } else if constexpr (std::is_enum_v<T>) {
    // Chosen from the variant, never kept from the text that was read.
    writer.text(word_of(value));
  } else if constexpr (IsVector<T>::value) {
    writer.begin_array();
    for (const auto& element : value) {
      writer.element();
      write_value(writer, element);
    }
    writer.end_array();
  } else {
    static_assert(PageRecord<T>, "no page writing for this type");
    write_record(writer, value);
  }
}

} // namespace page_json_detail

// The page's JSON text of a record with PageFields. `expected_size` is the
// room taken at once, so a text of about that size is written without
// growing the string on the way.
template <class R>
std::string write_page_json(const R& record, std::size_t expected_size = 1024) {
  std::string out;
  out.reserve(expected_size);
  {
    PageJsonWriter writer(out);
    page_json_detail::write_record(writer, record);
  }
  return out;
}

} // namespace larkspire::contract
