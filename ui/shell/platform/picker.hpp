#pragma once
// The system's file and folder picker, shown without blocking the main loop:
// the answer arrives later, on the main thread.

#include <functional>
#include <string>
#include <variant>

namespace larkspire::platform {

struct PickRequest {
  std::string title;
  bool directory = false;
};

struct PickedNothing {
  friend bool operator==(const PickedNothing&, const PickedNothing&) = default;
};
// A local path as the system's raw bytes (not necessarily UTF-8).
struct PickedPath {
  std::string bytes;
  friend bool operator==(const PickedPath&, const PickedPath&) = default;
};
// The picker gave a URI instead of a local path.
struct PickedUri {
  std::string uri;
  friend bool operator==(const PickedUri&, const PickedUri&) = default;
};
using PickResult = std::variant<PickedNothing, PickedPath, PickedUri>;

class Picker {
public:
  virtual ~Picker() = default;
  // One item, only the title set. `done` is called exactly once.
  virtual void pick(const PickRequest& request, std::function<void(PickResult)> done) = 0;
};

} // namespace larkspire::platform
