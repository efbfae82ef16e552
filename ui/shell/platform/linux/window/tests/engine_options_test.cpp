#include "platform/linux/glib_handles.hpp"
#include "platform/linux/window/engine_options.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <expected>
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

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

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
    // Digits and an exponent: no decimal separator, which a web process
    // reads by its user's locale.
    EXPECT_EQ(value.find_first_not_of("0123456789e-"), std::string_view::npos) << name;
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

using View = GObjectPtr<GtkWidget>;

// A view of its own web process, with a page loaded in it (or a minute gone).
View loaded_view(WebKitWebContext* context) {
  View view{GTK_WIDGET(g_object_ref_sink(webkit_web_view_new_with_context(context)))};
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
  return view;
}

// A web context whose web processes run sandboxed, as the program's do.
GObjectPtr<WebKitWebContext> sandboxed_context() {
  GObjectPtr<WebKitWebContext> context{webkit_web_context_new()};
  webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
  return context;
}

// The options only work if the web process, sandboxed as the program's are,
// starts with them.
TEST(EngineOptions, ASandboxedWebProcessStartsWithTheOptions) {
  set_engine_options(web_process_engine_options);
  auto context = sandboxed_context();
  const View view = loaded_view(context.get());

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

// Sets a variable while it lives, then puts back what was there.
class ScopedVariable {
public:
  ScopedVariable(std::string name, const std::string& value)
      : name_(std::move(name)), before_(variable(name_)) {
    ::setenv(name_.c_str(), value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (before_) {
      ::setenv(name_.c_str(), before_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
  std::string name_;
  std::optional<std::string> before_;
};

struct ScratchFolder {
  ScratchFolder() : path(GCharPtr{g_dir_make_tmp("larkspire-locale-XXXXXX", nullptr)}.get()) {}
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path path;
};

// German writes a decimal comma; so do most of Europe and South America.
constexpr const char* comma_locale = "de_DE.UTF-8";

// The locale made into `folder` from the sources of Debian's locales
// package, so the test needs no locale installed on the machine.
std::expected<void, std::string> make_comma_locale(const std::filesystem::path& folder) {
  const std::string target = (folder / comma_locale).string();
  std::array<const char*, 7> argv{"localedef", "-i",           "de_DE", "-f",
                                  "UTF-8",     target.c_str(), nullptr};
  GCharPtr errors;
  GErrorPtr error;
  gint status = 0;
  if (g_spawn_sync(nullptr, const_cast<char**>(argv.data()), nullptr,
                   static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL),
                   nullptr, nullptr, nullptr, out(errors), &status, out(error)) == FALSE) {
    return std::unexpected(std::string("localedef did not run: ") + error->message);
  }
  if (g_spawn_check_wait_status(status, nullptr) == FALSE) {
    return std::unexpected("localedef could not make " + target + " (Debian's locales package " +
                           "holds its sources): " + (errors ? errors.get() : ""));
  }
  return {};
}

// What each process's "Modified JSC options:" list gave an option, in
// the order the lists came.
std::vector<std::string> dumped_values(const std::string& output, std::string_view option) {
  std::vector<std::string> values;
  const std::string key = "   " + std::string(option) + "=";
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(key)) continue;
    const auto value = line.substr(key.size());
    values.push_back(value.substr(0, value.find(' ')));
  }
  return values;
}

double number(const std::string& text) {
  return std::strtod(text.c_str(), nullptr); // this process reads in the C locale
}

// A web process sets its user's locale before JavaScriptCore reads its
// options, and JavaScriptCore reads a number by the locale's rules: where
// the decimal separator is a comma, a value written with a point reads short.
TEST(EngineOptions, AWebProcessInACommaDecimalLocaleReadsEachOptionAsGiven) {
  ScratchFolder locales;
  if (auto made = make_comma_locale(locales.path); !made) GTEST_SKIP() << made.error();
  set_engine_options(web_process_engine_options);
  const ScopedVariable locale_path("LOCPATH", locales.path.string());
  const ScopedVariable locale("LC_ALL", comma_locale);
  auto context = sandboxed_context();
  webkit_web_context_add_path_to_sandbox(context.get(), locales.path.c_str(), TRUE);
  // The network process and a first web process start without the list.
  const View first = loaded_view(context.get());

  // A value with a decimal point, which shows the locale at work.
  constexpr std::string_view canary = "mediumHeapGrowthFactor";
  const ScopedVariable canary_value("JSC_" + std::string(canary), "1.25");
  const ScopedVariable dump("JSC_dumpOptions", "1");
  CaptureStderr(); // the new web process writes to this process's standard error
  const View second = loaded_view(context.get());
  const std::string output = GetCapturedStderr();

  const auto canaries = dumped_values(output, canary);
  ASSERT_EQ(canaries.size(), 1u) << "the new web process lists its options once:\n" << output;
  ASSERT_EQ(number(canaries.front()), 1.0) << "the web process's locale is not " << comma_locale;
  for (const auto& [name, value] : web_process_engine_options) {
    const auto option = name.substr(std::string_view("JSC_").size());
    const auto read = dumped_values(output, option);
    ASSERT_EQ(read.size(), 1u) << option << ":\n" << output;
    EXPECT_EQ(number(read.front()), number(std::string(value)))
        << option << " reads as " << read.front() << ", given as " << value;
  }
}

} // namespace
} // namespace larkspire::platform::linux_backend
