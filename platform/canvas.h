// The 2D drawing surface the game paints on: the display canvas and the
// offscreen images that hold the pre-painted sprites, icons and the meadow
// tile. The semantics are those of an HTML canvas 2D context (y down, angles
// clockwise on screen, "source-atop" compositing, repeating patterns).
//
// Handles (images, gradients, patterns) are small integers chosen by the
// caller's side of this interface and owned by the platform for the life of
// the program; nothing is ever freed, because everything painted is built
// once at start-up or lives per frame (gradients made while drawing a frame
// are released by endFrame()).
//
// Who calls: the sprite painters (start-up, offscreen images), the world
// renderer and the frame loop (every frame, display context). On the web every
// call is appended to a command buffer that the JavaScript layer replays once
// per frame; native builds record the calls for tests.
#pragma once

#include <string>
#include <string_view>

namespace orvalith {

using ImageId = int;     // 0 is the display canvas
using GradientId = int;  // valid until the end of the frame it was made in, or forever at start-up
using PatternId = int;

inline constexpr ImageId DISPLAY = 0;

enum class LineJoin { Miter, Round };
enum class LineCap { Butt, Round };
enum class Composite { SourceOver, SourceAtop };
enum class TextAlign { Start, Center };

class Canvas2D {
 public:
  virtual ~Canvas2D() = default;

  // State.
  virtual void save() = 0;
  virtual void restore() = 0;
  virtual void setTransform(double a, double b, double c, double d, double e, double f) = 0;
  virtual void translate(double x, double y) = 0;
  virtual void rotate(double angle) = 0;
  virtual void scale(double x, double y) = 0;
  virtual void setGlobalAlpha(double alpha) = 0;
  virtual void setComposite(Composite op) = 0;
  virtual void setLineWidth(double w) = 0;
  virtual void setLineJoin(LineJoin j) = 0;
  virtual void setLineCap(LineCap c) = 0;
  // Colours are CSS colour texts ("#141a2b", "rgba(0, 0, 0, 0.28)").
  virtual void setFillColor(std::string_view css) = 0;
  virtual void setStrokeColor(std::string_view css) = 0;
  virtual void setFillGradient(GradientId g) = 0;
  virtual void setStrokeGradient(GradientId g) = 0;
  virtual void setFillPattern(PatternId p) = 0;
  virtual void setFont(std::string_view css) = 0;
  virtual void setTextAlign(TextAlign a) = 0;

  // Paths.
  virtual void beginPath() = 0;
  virtual void closePath() = 0;
  virtual void moveTo(double x, double y) = 0;
  virtual void lineTo(double x, double y) = 0;
  virtual void quadraticCurveTo(double cx, double cy, double x, double y) = 0;
  virtual void bezierCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
  virtual void arc(double x, double y, double r, double a0, double a1, bool anticlockwise = false) = 0;
  virtual void ellipse(double x, double y, double rx, double ry, double rotation, double a0, double a1,
                       bool anticlockwise = false) = 0;
  virtual void rect(double x, double y, double w, double h) = 0;
  virtual void roundRect(double x, double y, double w, double h, double r) = 0;

  // Painting.
  virtual void fill() = 0;
  virtual void stroke() = 0;
  virtual void fillRect(double x, double y, double w, double h) = 0;
  virtual void fillText(std::string_view text, double x, double y) = 0;
  virtual void strokeText(std::string_view text, double x, double y) = 0;
  // Draws a whole image scaled into the rectangle.
  virtual void drawImage(ImageId image, double x, double y, double w, double h) = 0;
};

// Makes images, gradients and patterns, and hands out the context of each
// image. The display context belongs to DISPLAY.
class Graphics {
 public:
  virtual ~Graphics() = default;

  // A transparent offscreen image of w x h pixels. Start-up only.
  virtual ImageId createImage(int w, int h) = 0;
  // The drawing context of an image (DISPLAY for the screen). Contexts of
  // different images may be used in any order; each keeps its own state.
  virtual Canvas2D& context(ImageId image) = 0;
  // The image's pixels as a "data:image/png;base64,..." URL. Called for a
  // finished image: by the atlas when the interface first shows an icon or
  // portrait, and by the test and icon pages.
  virtual std::string toDataUrl(ImageId image) = 0;
  // A fill that repeats the image in both directions.
  virtual PatternId createPattern(ImageId image) = 0;
  virtual GradientId createLinearGradient(double x0, double y0, double x1, double y1) = 0;
  virtual GradientId createRadialGradient(double x0, double y0, double r0, double x1, double y1, double r1) = 0;
  virtual void addColorStop(GradientId g, double offset, std::string_view css) = 0;
  // Resizes the display's backing store (which clears it and resets its state).
  virtual void resizeDisplay(int pixelW, int pixelH) = 0;
  // Called once at the end of every frame: the frame's drawing is complete and
  // gradients made during it may be forgotten.
  virtual void endFrame() = 0;
};

}  // namespace orvalith
