// The web's drawing surface: the display canvas #game and offscreen canvases
// owned by JavaScript, all drawn through one command queue.
//
// Handles are chosen here and announced through the queue, so making an
// image, gradient or pattern costs no call out of WebAssembly. Gradients made
// after start-up live for one frame: endFrame() hands their ids out again.
#pragma once

#include <deque>
#include <string>

#include "platform/canvas.h"
#include "platform/web/command_buffer.h"
#include "platform/web/web_canvas.h"

namespace orvalith::web {

class WebGraphics final : public Graphics {
 public:
  WebGraphics();

  ImageId createImage(int w, int h) override;
  Canvas2D& context(ImageId image) override;
  std::string toDataUrl(ImageId image) override;
  PatternId createPattern(ImageId image) override;
  GradientId createLinearGradient(double x0, double y0, double x1, double y1) override;
  GradientId createRadialGradient(double x0, double y0, double r0, double x1, double y1, double r1) override;
  void addColorStop(GradientId g, double offset, std::string_view css) override;
  void resizeDisplay(int pixelW, int pixelH) override;
  void endFrame() override;

  // Called by the entry once start-up is over: gradients made so far are
  // kept for good, later ones only until the end of their frame.
  void endStartup();
  // Replays whatever is queued. The entry calls it whenever control is about
  // to return to JavaScript, so nothing drawn waits for a later event.
  void flush() { queue_.flush(); }

  const CommandBuffer& queue() const { return queue_; }

 private:
  CommandBuffer queue_;
  std::deque<WebCanvas> contexts_;  // by image id; a deque keeps references stable
  int nextPattern_ = 1;
  int nextGradient_ = 1;
  int firstFrameGradient_ = 0;  // 0 while starting up
};

}  // namespace orvalith::web
