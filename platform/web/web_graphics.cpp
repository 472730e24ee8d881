/*
 * Keeps one WebCanvas per image id in a deque, the display's context made first, and turns each
 * resource creation into a command on the shared queue instead of an immediate call. Handles come
 * from counters here. endFrame rewinds the gradient counter to where start-up left it and then
 * replays the queue, and toDataUrl replays it before reading pixels.
 */
#include "platform/web/web_graphics.h"

#include "platform/web/js_imports.h"
#include "platform/web/pending_text.h"

namespace orvalith::web {

WebGraphics::WebGraphics() { contexts_.emplace_back(queue_, DISPLAY); }

ImageId WebGraphics::createImage(int w, int h) {
  // Ids are positions in contexts_: the display's context takes position 0, so the first image
  // gets id 1 and context() finds it with at().
  const auto image = static_cast<ImageId>(contexts_.size());
  contexts_.emplace_back(queue_, image);
  queue_.emit(-1, Op::CreateImage, image, w, h);
  return image;
}

Canvas2D& WebGraphics::context(ImageId image) { return contexts_.at(static_cast<std::size_t>(image)); }

std::string WebGraphics::toDataUrl(ImageId image) {
  queue_.flush();  // the image must hold everything drawn on it so far
  return takePendingText(orvjs_data_url(image));
}

PatternId WebGraphics::createPattern(ImageId image) {
  const PatternId p = nextPattern_++;
  queue_.emit(-1, Op::Pattern, p, image);
  return p;
}

GradientId WebGraphics::createLinearGradient(double x0, double y0, double x1, double y1) {
  const GradientId g = nextGradient_++;
  queue_.emit(-1, Op::LinearGradient, g, x0, y0, x1, y1);
  return g;
}

GradientId WebGraphics::createRadialGradient(double x0, double y0, double r0, double x1, double y1, double r1) {
  const GradientId g = nextGradient_++;
  queue_.emit(-1, Op::RadialGradient, g, x0, y0, r0, x1, y1, r1);
  return g;
}

void WebGraphics::addColorStop(GradientId g, double offset, std::string_view css) {
  queue_.emit(-1, Op::ColorStop, g, offset, queue_.intern(css));
}

void WebGraphics::resizeDisplay(int pixelW, int pixelH) {
  queue_.emit(-1, Op::ResizeDisplay, pixelW, pixelH);
  contexts_.front().reset();  // a resized canvas starts from its defaults
}

void WebGraphics::endFrame() {
  // Before endStartup firstFrameGradient_ is 0 and ids keep climbing; if start-up ended at 4, each
  // later frame numbers its gradients 4, 5, ... again.
  if (firstFrameGradient_ > 0) nextGradient_ = firstFrameGradient_;
  // Every context's forgetStrings runs only when the queue's endFrame returns true.
  if (queue_.endFrame()) {
    for (WebCanvas& c : contexts_) c.forgetStrings();
  }
  queue_.flush();
}

void WebGraphics::endStartup() {
  // Only the first call records the boundary, so later calls cannot move where per-frame gradient
  // ids start.
  if (firstFrameGradient_ == 0) firstFrameGradient_ = nextGradient_;
}

}  // namespace orvalith::web
