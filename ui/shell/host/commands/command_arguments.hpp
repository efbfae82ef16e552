#pragma once
// Reading a command's arguments from the page's argument object. The error
// texts describe the mistake without repeating the page's values, and never
// use the words the page looks for in endpoint failures.

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace larkspire::host {

using ArgumentError = std::string;

class CommandArguments {
public:
  // `json_text` is the argument object the framework hands over.
  static std::expected<CommandArguments, ArgumentError> read(std::string_view command,
                                                             std::string_view json_text);

  std::expected<std::string, ArgumentError> text(std::string_view key) const;
  std::expected<bool, ArgumentError> flag(std::string_view key) const;
  // Absent or null: no limit. Otherwise an integer from 0 to 4294967295.
  std::expected<std::optional<std::uint32_t>, ArgumentError> limit(std::string_view key) const;

private:
  CommandArguments(std::string command, nlohmann::json object)
      : command_(std::move(command)), object_(std::move(object)) {}
  ArgumentError mistake(std::string_view key, std::string_view expected,
                        const nlohmann::json* found) const;

  std::string command_;
  nlohmann::json object_;
};

} // namespace larkspire::host
