#include "platform/linux/glib_handles.hpp"
#include "platform/linux/window/engine_options.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <webkit2/webkit2.h>

namespace larkspire::platform::linux_backend {
namespace {

constexpr EngineOption given{"LARKSPIRE_TEST_ENGINE_OPTION_GIVEN", "0.5"};
constexpr EngineOption fresh{"LARKSPIRE_TEST_ENGINE_OPTION_FRESH", "0.25"};

std::optional<std::string> variable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

TEST(EngineOptions, AnOptionIsSetUnlessTheEnvironmentNamesItAlready) {
  ::setenv(std::string(given.variable).c_str(), "by hand", 1);
  ::unsetenv(std::string(fresh.variable).c_str());
  const std::array options{given, fresh};
  set_engine_options(options);
  EXPECT_EQ(variable(given.variable), "by hand");
  EXPECT_EQ(variable(fresh.variable), std::string(fresh.value));
}

TEST(EngineOptions, TheValuesAreNumbersJavaScriptCoreReads) {
  for (const auto& [name, value] : web_process_engine_options) {
    EXPECT_TRUE(name.starts_with("JSC_")) << name;
    char* end = nullptr;
    const std::string text(value);
    const double number = std::strtod(text.c_str(), &end);
    EXPECT_EQ(*end, '\0') << name;
    EXPECT_GT(number, 0.0) << name;
    if (name.find("CPU") != std::string_view::npos) {
      EXPECT_LE(number, 1.0) << name; // a share of a core
    } else {
      EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << name; // a count
    }
  }
}

// The processes below this one, by their parent's id.
std::vector<std::string> descendants_named(std::string_view comm) {
  std::vector<std::string> found;
  std::set<std::string> parents{std::to_string(::getpid())};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string pid = entry.path().filename();
      if (pid.find_first_not_of("0123456789") != std::string::npos || parents.contains(pid)) {
        continue;
      }
      std::ifstream stat(entry.path() / "stat");
      std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      // pid (comm) state ppid ...: the name may hold spaces and brackets.
      const auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::string state;
      std::string ppid;
      std::istringstream(line.substr(close + 1)) >> state >> ppid;
      if (!parents.contains(ppid)) continue;
      parents.insert(pid);
      grew = true;
      std::ifstream name(entry.path() / "comm");
      std::string process_name;
      std::getline(name, process_name);
      if (process_name == comm) found.push_back(pid);
    }
  }
  return found;
}

std::vector<std::string> environment_of(const std::string& pid) {
  std::ifstream file("/proc/" + pid + "/environ");
  std::vector<std::string> entries;
  for (std::string entry; std::getline(file, entry, '\0');)
    entries.push_back(entry);
  return entries;
}

// The options only work if the web process, sandboxed as the program's are,
// starts with them.
TEST(EngineOptions, ASandboxedWebProcessStartsWithTheOptions) {
  set_engine_options(web_process_engine_options);
  GObjectPtr<WebKitWebContext> context{webkit_web_context_new()};
  webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
  GObjectPtr<GtkWidget> view{
      GTK_WIDGET(g_object_ref_sink(webkit_web_view_new_with_context(context.get())))};
  Handle<GMainLoop, g_main_loop_unref> loop{g_main_loop_new(nullptr, FALSE)};
  g_signal_connect(view.get(), "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event == WEBKIT_LOAD_FINISHED)
                       g_main_loop_quit(static_cast<GMainLoop*>(data));
                   }),
                   loop.get());
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view.get()), "<p>page</p>", "about:blank");
  const guint timeout = g_timeout_add_seconds(
      60,
      +[](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_CONTINUE; // removed below, whichever ended the wait
      },
      loop.get());
  g_main_loop_run(loop.get());
  g_source_remove(timeout);

  const auto web_processes = descendants_named("WebKitWebProces");
  ASSERT_FALSE(web_processes.empty());
  for (const auto& pid : web_processes) {
    const auto environment = environment_of(pid);
    for (const auto& [name, value] : web_process_engine_options) {
      const std::string wanted = std::string(name) + "=" + std::string(value);
      EXPECT_NE(std::find(environment.begin(), environment.end(), wanted), environment.end())
          << "web process " << pid << " lacks " << wanted;
    }
  }
}

} // namespace
} // namespace larkspire::platform::linux_backend
