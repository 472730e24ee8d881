#include "host/shell/gtk_downloads.h"

#include <string_view>
#include <utility>

#include "host/shell/download_name.h"

namespace orvalith::host {

namespace {

constexpr const char* FALLBACK_NAME = "orvalith-download";

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

}  // namespace

DownloadDialogs::DownloadDialogs(WebKitWebContext* context, WebKitWebView* view, GtkWindow* window,
                                 std::string origin)
    : context_(context), view_(view), window_(window), origin_(std::move(origin)) {
  g_signal_connect(context_, "download-started", G_CALLBACK(started), this);
}

DownloadDialogs::~DownloadDialogs() { g_signal_handlers_disconnect_by_data(context_, this); }

// The page's own downloads are made in its view, from a Blob or data the page
// made itself or from its own origin; the page cannot navigate anywhere else
// (the shell refuses it), so nothing else should ever download.
bool DownloadDialogs::fromOwnPage(WebKitDownload* download) const {
  if (webkit_download_get_web_view(download) != view_) return false;
  const char* page = webkit_web_view_get_uri(view_);
  const std::string ownPrefix = origin_ + "/";
  if (page == nullptr || !startsWith(page, ownPrefix)) return false;
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  if (uri == nullptr) return false;
  return startsWith(uri, "blob:") || startsWith(uri, "data:") || startsWith(uri, ownPrefix);
}

void DownloadDialogs::started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* dialogs = static_cast<DownloadDialogs*>(self);
  if (!dialogs->fromOwnPage(download)) {
    webkit_download_cancel(download);
    return;
  }
  g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), self);
}

// Answered later, from the dialog's response: the download waits, holding
// its place, until a destination is set or it is cancelled.
gboolean DownloadDialogs::decideDestination(WebKitDownload* download, gchar* suggested, gpointer self) {
  auto* dialogs = static_cast<DownloadDialogs*>(self);
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new("Save file", dialogs->window_,
                                                              GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) {
    gtk_file_chooser_set_current_folder(files, folder);
  }
  const std::string name = safeDownloadName(suggested ? suggested : "", FALLBACK_NAME);
  gtk_file_chooser_set_current_name(files, name.c_str());
  g_object_ref(download);
  g_signal_connect(chooser, "response", G_CALLBACK(answered), download);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  return TRUE;
}

void DownloadDialogs::answered(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* download = static_cast<WebKitDownload*>(data);
  gchar* uri = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_uri(GTK_FILE_CHOOSER(dialog)) : nullptr;
  if (uri != nullptr) {
    // The dialog has asked before replacing a file.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri);
    g_free(uri);
  } else {
    webkit_download_cancel(download);
  }
  g_object_unref(download);
  g_object_unref(dialog);
}

}  // namespace orvalith::host
