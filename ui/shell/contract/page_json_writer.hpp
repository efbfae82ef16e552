#pragma once
// A small streaming writer of the page's JSON: compact text, no object model.
// Each record lists its fields once, in the byte order of their keys
// (PageFields<R> below); the list is checked for that order at compile time,
// so nothing is sorted at run time.

#include "contract/enumerations.hpp"
#include "contract/json_text.hpp"
#include "contract/values.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace larkspire::contract {

class PageJsonWriter {
public:
  explicit PageJsonWriter(std::string& out) : out_(out) {}

  void begin_object() {
    out_.push_back('{');
    first_ = true;
  }
  void end_object() {
    out_.push_back('}');
    first_ = false;
  }
  void begin_array() {
    out_.push_back('[');
    first_ = true;
  }
  void end_array() {
    out_.push_back(']');
    first_ = false;
  }
  // Before each member of an object; keys are fixed ASCII names that need no
  // escaping.
  void key(std::string_view name) {
    separate();
    out_.push_back('"');
    out_.append(name);
    out_.append("\":");
  }
  // Before each element of an array.
  void element() { separate(); }

  void text(std::string_view value) { append_json_string(out_, value); }
  void counter(std::uint64_t value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out_.append(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  }
  void flag(bool value) { out_.append(value ? "true" : "false"); }
  void time(const Time& value) {
    out_.push_back('"');
    append_time_text(out_, value);
    out_.push_back('"');
  }
  void uuid(const Uuid& value) {
    out_.push_back('"');
    append_uuid_text(out_, value);
    out_.push_back('"');
  }

private:
  void separate() {
    if (!first_) out_.push_back(',');
    first_ = false;
  }

  std::string& out_;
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

// The page's JSON text of a record with PageFields.
template <class R>
std::string write_page_json(const R& record) {
  std::string out;
  out.reserve(1024);
  PageJsonWriter writer(out);
  page_json_detail::write_record(writer, record);
  return out;
}

} // namespace larkspire::contract
