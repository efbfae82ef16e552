#pragma once
// Turning what the picker reports into the text handed to the page.

#include "platform/picker.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace larkspire::host {

// The chosen path as UTF-8 text (bytes that are not UTF-8 become U+FFFD), or
// nothing when nothing usable was chosen. A file URL becomes its path when
// its host is empty or "localhost"; any other URL gives nothing.
std::optional<std::string> picked_path_text(const platform::PickResult& result);

// Exposed for its tests.
std::optional<std::string> path_of_file_url(std::string_view uri);
std::string utf8_or_replacement(std::string_view bytes);

} // namespace larkspire::host
