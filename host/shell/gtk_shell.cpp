// The shell on GTK 3 with WebKitGTK: one GtkWindow holding one WebKitWebView,
// the asset table served under the host's own URI scheme, web storage kept in
// the user's data directory.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <vector>

#include "host/shell/gtk_downloads.h"
#include "host/shell/shell.h"

namespace orvalith::host {

namespace {

// Answers one request of the web view to the host's scheme from the table.
void serveScheme(WebKitURISchemeRequest* request, gpointer data) {
  const auto* config = static_cast<const HostConfig*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  AssetResponse answer = serveRequest(*config->assets, config->contentPolicy, path ? path : "");
  // The decompressed file is handed to the stream as it is, not copied; the
  // stream frees it once the web view has read it.
  auto* plain = new std::vector<unsigned char>(std::move(answer.body));
  const gint64 size = static_cast<gint64>(plain->size());
  GBytes* body = g_bytes_new_with_free_func(plain->data(), plain->size(),
                                            [](gpointer bytes) { delete static_cast<std::vector<unsigned char>*>(bytes); },
                                            plain);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer.contentType.c_str());
  if (!answer.contentPolicy.empty()) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", answer.contentPolicy.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

// Keeps the window on the host's origin: other addresses are refused, and
// the maker's https pages, when the player opens them, go to the desktop's
// browser.
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  const auto* config = static_cast<const HostConfig*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const Navigation verdict = decideNavigation(*config, uri ? uri : "");
  if (verdict == Navigation::Allow && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // An exported file: the download asks the player where to save it
  // (gtk_downloads.h).
  if (verdict == Navigation::Download && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_download(decision);
    return TRUE;
  }
  if (verdict == Navigation::OpenInBrowser && webkit_navigation_action_is_user_gesture(action)) {
    g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// No page opens a second window.
GtkWidget* refuseWindow(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void addShellScripts(WebKitUserContentManager* scripts, const AssetTable& table) {
  for (std::size_t i = 0; i < table.shellScriptCount; ++i) {
    const std::string text(table.shellScripts[i].text);
    WebKitUserScript* script =
        webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(scripts, script);
    webkit_user_script_unref(script);
  }
}

// The icon artwork at the sizes a desktop asks a window for.
void setWindowIcon(GtkWindow* window, const std::vector<unsigned char>& png) {
  if (png.empty()) return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool loaded = gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
                      gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* art = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (art) {
    GList* icons = nullptr;
    for (int size : {16, 24, 32, 48, 64, 256}) {
      icons = g_list_append(icons, gdk_pixbuf_scale_simple(art, size, size, GDK_INTERP_BILINEAR));
    }
    gtk_window_set_icon_list(window, icons);
    g_list_free_full(icons, g_object_unref);
  }
  g_object_unref(loader);
}

// A request to end (SIGTERM at logout, SIGINT from a terminal) closes the
// window like its close button, so the web engine ends in order and keeps
// what the page stored.
gboolean closeWindow(gpointer window) {
  gtk_widget_destroy(GTK_WIDGET(window));
  return G_SOURCE_REMOVE;
}

std::string hexColour(const std::uint8_t rgba[4]) {
  char text[8];
  g_snprintf(text, sizeof text, "#%02x%02x%02x", rgba[0], rgba[1], rgba[2]);
  return text;
}

class GtkShell final : public Shell {
 public:
  std::string run(const HostConfig& config) override {
    const std::string identifier(config.identifier);
    const std::string name(config.productName);
    g_set_prgname(identifier.c_str());
    g_set_application_name(name.c_str());
    if (!gtk_init_check(nullptr, nullptr)) return "GTK cannot open the display (is DISPLAY set?)";
    const WindowConfig& w = config.window;

    gchar* dataDir = g_build_filename(g_get_user_data_dir(), "orvalith", nullptr);
    gchar* cacheDir = g_build_filename(g_get_user_cache_dir(), "orvalith", nullptr);
    WebKitWebsiteDataManager* data =
        w.privateBrowsing ? webkit_website_data_manager_new_ephemeral()
                          : webkit_website_data_manager_new("base-data-directory", dataDir, "base-cache-directory",
                                                            cacheDir, nullptr);
    g_free(dataDir);
    g_free(cacheDir);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    const std::string scheme(config.scheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serveScheme, const_cast<HostConfig*>(&config),
                                           nullptr);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, w.scripting);
    webkit_settings_set_enable_developer_extras(settings, config.developerTools);
    webkit_settings_set_enable_webaudio(settings, TRUE);
    webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
    // Gamepads need nothing here: WebKitGTK serves the page's Gamepad API
    // through libmanette (a dependency of its package), the custom scheme is
    // a secure context, and as in browsers a pad shows once a button of it is
    // pressed while the page is on screen.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // The page's Fullscreen API: WebKit's default answer to entering and
    // leaving makes the window itself fullscreen and back.
    webkit_settings_set_enable_fullscreen(settings, TRUE);
    // Without a graphics processor WebKit would still composite its layers
    // and draw its canvases through OpenGL, emulated by Mesa in software at
    // several times the cost of painting in software directly.
    if (!w.hardwareAcceleration) {
      webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }

    WebKitUserContentManager* scripts = webkit_user_content_manager_new();
    addShellScripts(scripts, *config.assets);

    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                              "user-content-manager", scripts, nullptr));
    GdkRGBA background{w.background[0] / 255.0, w.background[1] / 255.0, w.background[2] / 255.0,
                       w.background[3] / 255.0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &background);
    g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), const_cast<HostConfig*>(&config));
    g_signal_connect(view, "create", G_CALLBACK(refuseWindow), nullptr);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    const std::string title(w.title);
    gtk_window_set_title(GTK_WINDOW(window), title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), w.width, w.height);
    GdkGeometry limits{};
    limits.min_width = w.minWidth;
    limits.min_height = w.minHeight;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
    if (w.centred) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(window), w.resizable);
    gtk_window_set_decorated(GTK_WINDOW(window), w.decorated);
    const std::string windowCss = "window { background-color: " + hexColour(w.background) + "; }";
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, windowCss.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    setWindowIcon(GTK_WINDOW(window), config.windowIcon);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    const guint onTerm = g_unix_signal_add(SIGTERM, closeWindow, window);
    const guint onInt = g_unix_signal_add(SIGINT, closeWindow, window);

    const std::string origin = scheme + "://" + std::string(config.originHost);
    std::optional<DownloadDialogs> downloads;
    downloads.emplace(context, WEBKIT_WEB_VIEW(view), GTK_WINDOW(window), origin);
    const std::string start = origin + "/" + std::string(w.page);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), start.c_str());
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(view);
    gtk_main();
    for (guint source : {onTerm, onInt}) {
      if (GSource* pending = g_main_context_find_source_by_id(nullptr, source)) g_source_destroy(pending);
    }
    downloads.reset();

    g_object_unref(css);
    g_object_unref(scripts);
    g_object_unref(settings);
    g_object_unref(context);
    g_object_unref(data);
    return {};
  }
};

}  // namespace

std::unique_ptr<Shell> makeDesktopShell() { return std::make_unique<GtkShell>(); }

}  // namespace orvalith::host
