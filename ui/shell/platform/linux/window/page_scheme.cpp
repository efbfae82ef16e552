/*
 * Answers every request under the application's scheme from the embedded page files.
 * register_page_scheme gives the web context the AppContext as user data, and answer casts it back
 * and looks the request's path up in its file table. A found file is sent with status 200, its
 * bytes, its Content-Type and, for the index page only, a Content-Security-Policy header; anything
 * else fails with a not-found error.
 */
#include "platform/linux/window/page_scheme.hpp"

#include "platform/linux/glib_handles.hpp"
#include "platform/page_serving.hpp"

#include <string>

namespace larkspire::platform::linux_backend {
namespace {

void answer(WebKitURISchemeRequest* request, gpointer data) {
  const auto& context = *static_cast<const AppContext*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A null URI or path, or a URI that is_app_url turns down, skips the lookup and ends in the
  // not-found error below.
  const PageFile* file = uri != nullptr && path != nullptr && is_app_url(uri)
                             ? find_page_file(context.files, path)
                             : nullptr;
  if (file == nullptr) {
    GErrorPtr error{g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such page file")};
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  // The stream reads the file's bytes where they lie, with no free function, so those bytes must
  // outlive the response.
  GObjectPtr<GInputStream> stream{g_memory_input_stream_new_from_data(
      file->bytes.data(), static_cast<gssize>(file->bytes.size()), nullptr)};
  GObjectPtr<WebKitURISchemeResponse> response{
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(file->bytes.size()))};
  // With headers of our own, WebKit takes the type only from Content-Type.
  // Not held: the response takes them over (transfer full).
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  std::string type(file->content_type);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  // Only the document gets the policy, built from the configured policy and the document script's
  // hash.
  if (file->path == "/index.html") {
    std::string policy =
        document_policy_header(context.content_security_policy, context.document_script_hash);
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

} // namespace

void register_page_scheme(WebKitWebContext* web_context, const AppContext& context) {
  std::string scheme(app_scheme);
  // The const_cast only fits the gpointer parameter; answer reads the context back as const.
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), answer,
                                         const_cast<AppContext*>(&context), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

} // namespace larkspire::platform::linux_backend
