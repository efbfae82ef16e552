#pragma once
// One call of a host command from the page, and the one way to answer it.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace larkspire::platform {

// The answer to one call: a JSON value, or a rejection with a plain text that
// the page's promise rejects with.
struct Answer {
  bool ok = true;
  // ok: JSON text of the value; otherwise the rejection text.
  std::string payload;

  friend bool operator==(const Answer&, const Answer&) = default;
};

// Move-only. Answers at most once; a responder dropped without an answer
// rejects the call, so the page's promise never hangs.
class Responder {
public:
  using Send = std::function<void(Answer)>;

  Responder() = default;
  explicit Responder(Send send) : send_(std::move(send)) {}
  Responder(Responder&& other) noexcept : send_(std::exchange(other.send_, nullptr)) {}
  Responder& operator=(Responder&& other) noexcept {
    if (this != &other) {
      drop();
      send_ = std::exchange(other.send_, nullptr);
    }
    return *this;
  }
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder() { drop(); }

  void resolve(std::string json_value) { answer({true, std::move(json_value)}); }
  void reject(std::string text) { answer({false, std::move(text)}); }
  bool pending() const { return static_cast<bool>(send_); }

private:
  void answer(Answer value) {
    if (auto send = std::exchange(send_, nullptr)) send(std::move(value));
  }
  void drop() { reject("the command was dropped without an answer"); }

  Send send_;
};

struct CommandCall {
  std::string name;
  // JSON text of the argument object; "{}" when the page passed none.
  std::string arguments;
  Responder responder;
};

class Application;

// Returns false when it does not know the name; it must then leave the
// responder untouched and the framework rejects the call. Main thread.
using CommandHandler = std::function<bool(Application& app, CommandCall& call)>;

inline std::string command_not_found_text(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

} // namespace larkspire::platform
