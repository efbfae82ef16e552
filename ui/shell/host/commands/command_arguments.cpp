/*
 * Checks a command's JSON argument text and reads typed values from it, turning each mismatch into
 * an error text. read parses the text once and keeps the object together with the command name.
 * text, flag and limit look up one key each. On a mismatch they build the message through mistake,
 * which names only the JSON type found, via kind_of, and never the value.
 */
#include "host/commands/command_arguments.hpp"

#include <limits>

namespace larkspire::host {
namespace {

// A null pointer means the key was absent and is reported as "nothing". The default branch covers
// types with no name here, such as discarded or binary values.
std::string_view kind_of(const nlohmann::json* value) {
  if (value == nullptr) return "nothing";
  switch (value->type()) {
  case nlohmann::json::value_t::null:
    return "null";
  case nlohmann::json::value_t::boolean:
    return "a boolean";
  case nlohmann::json::value_t::string:
    return "a string";
  case nlohmann::json::value_t::number_integer:
  case nlohmann::json::value_t::number_unsigned:
  case nlohmann::json::value_t::number_float:
    return "a number";
  case nlohmann::json::value_t::array:
    return "an array";
  case nlohmann::json::value_t::object:
    return "an object";
  default:
    return "an unreadable value";
  }
}

} // namespace

std::expected<CommandArguments, ArgumentError> CommandArguments::read(std::string_view command,
                                                                      std::string_view json_text) {
  // With exceptions off, malformed text yields a discarded value instead of throwing.
  auto parsed = nlohmann::json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  // Valid JSON that is not an object, such as `[]` or `5`, is rejected as well.
  if (parsed.is_discarded() || !parsed.is_object()) {
    return std::unexpected("invalid args for command `" + std::string(command) +
                           "`: expected an object of named arguments");
  }
  return CommandArguments(std::string(command), std::move(parsed));
}

ArgumentError CommandArguments::mistake(std::string_view key, std::string_view expected,
                                        const nlohmann::json* found) const {
  // For example, a number under `path` for start_scan gives: invalid args `path` for command
  // `start_scan`: expected a string, found a number.
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command_).append("`: expected ");
  text.append(expected).append(", found ").append(kind_of(found));
  return text;
}

std::expected<std::string, ArgumentError> CommandArguments::text(std::string_view key) const {
  auto it = object_.find(key);
  // A missing key becomes a null pointer, so the message says "found nothing".
  const nlohmann::json* found = it == object_.end() ? nullptr : &*it;
  if (found == nullptr || !found->is_string())
    return std::unexpected(mistake(key, "a string", found));
  return found->get<std::string>();
}

std::expected<bool, ArgumentError> CommandArguments::flag(std::string_view key) const {
  auto it = object_.find(key);
  const nlohmann::json* found = it == object_.end() ? nullptr : &*it;
  if (found == nullptr || !found->is_boolean())
    return std::unexpected(mistake(key, "a boolean", found));
  return found->get<bool>();
}

std::expected<std::optional<std::uint32_t>, ArgumentError>
CommandArguments::limit(std::string_view key) const {
  auto it = object_.find(key);
  // A missing key and an explicit JSON null both mean no limit.
  if (it == object_.end() || it->is_null()) return std::optional<std::uint32_t>{};
  constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
  // nlohmann stores parsed non-negative integers as unsigned. So 4294967295 is returned here,
  // while 4294967296 falls through to the error.
  if (it->is_number_unsigned()) {
    auto value = it->get<std::uint64_t>();
    if (value <= most) return std::optional<std::uint32_t>{static_cast<std::uint32_t>(value)};
  }
  // Negative integers arrive as signed values. `is_number_integer` is also true for unsigned
  // values, so those are excluded here. A value of -1 fails the range check.
  if (it->is_number_integer() && !it->is_number_unsigned()) {
    auto value = it->get<std::int64_t>();
    if (value >= 0 && static_cast<std::uint64_t>(value) <= most) {
      return std::optional<std::uint32_t>{static_cast<std::uint32_t>(value)};
    }
  }
  // Numbers written with a fraction or exponent are parsed as floats and end here, as do strings,
  // booleans, arrays and objects. `it` cannot be end at this point, so dereferencing it is valid.
  return std::unexpected(
      mistake(key, "null or an integer from 0 to 4294967295 without fraction or exponent", &*it));
}

} // namespace larkspire::host
