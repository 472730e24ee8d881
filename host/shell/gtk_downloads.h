// Downloads in the desktop window. A page download (an <a download> of a
// Blob, such as an exported file) has no browser here to keep it: each one
// the game's own page starts opens a save dialog over the window, with the
// name the page suggests made safe, and is written where the player chose,
// or cancelled when the player cancels. Downloads from anywhere else are
// cancelled at once.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace orvalith::host {

class DownloadDialogs {
 public:
  // Called once by the shell, after the window and its web view exist;
  // origin is the page's own ("orvalith://app"). The object must outlive
  // the event loop: the shell keeps it until the window is gone.
  DownloadDialogs(WebKitWebContext* context, WebKitWebView* view, GtkWindow* window, std::string origin);
  ~DownloadDialogs();
  DownloadDialogs(const DownloadDialogs&) = delete;
  DownloadDialogs& operator=(const DownloadDialogs&) = delete;

 private:
  static void started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean decideDestination(WebKitDownload* download, gchar* suggested, gpointer self);
  static void answered(GtkNativeDialog* dialog, gint response, gpointer download);
  bool fromOwnPage(WebKitDownload* download) const;

  WebKitWebContext* context_;
  WebKitWebView* view_;
  GtkWindow* window_;
  std::string origin_;
};

}  // namespace orvalith::host
