// Native test double of the drawing surface: records every call made on every
// image's context, in order, with the transform and opacity in force at that
// moment, so tests can check what is drawn, in which order and where.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace orvalith::testing {

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // Where a point in the current user space lands in image pixels.
  void apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + e;
    oy = b * x + d * y + f;
  }
  Matrix times(const Matrix& m) const {  // this x m: m applied first
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d, a * m.e + c * m.f + e,
            b * m.e + d * m.f + f};
  }
};

struct DrawCall {
  std::string op;             // "fillRect", "arc", "drawImage", "setFillColor", ...
  std::vector<double> args;   // numeric operands in call order
  std::string text;           // text operand (colour, font, fillText's text), if any
  Matrix transform;           // the transform in force
  double alpha = 1;           // the global alpha in force
  std::string fill;           // the fill style in force ("#fff", "gradient:3", "pattern:1")
  std::string strokeStyle;    // the stroke style in force
  double lineWidth = 1;       // the line width in force
  Composite composite = Composite::SourceOver;
};

class RecordingCanvas final : public Canvas2D {
 public:
  std::vector<DrawCall> calls;

  void save() override;
  void restore() override;
  void setTransform(double a, double b, double c, double d, double e, double f) override;
  void translate(double x, double y) override;
  void rotate(double angle) override;
  void scale(double x, double y) override;
  void setGlobalAlpha(double alpha) override;
  void setComposite(Composite op) override;
  void setLineWidth(double w) override;
  void setLineJoin(LineJoin j) override;
  void setLineCap(LineCap c) override;
  void setFillColor(std::string_view css) override;
  void setStrokeColor(std::string_view css) override;
  void setFillGradient(GradientId g) override;
  void setStrokeGradient(GradientId g) override;
  void setFillPattern(PatternId p) override;
  void setFont(std::string_view css) override;
  void setTextAlign(TextAlign a) override;
  void beginPath() override;
  void closePath() override;
  void moveTo(double x, double y) override;
  void lineTo(double x, double y) override;
  void quadraticCurveTo(double cx, double cy, double x, double y) override;
  void bezierCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override;
  void arc(double x, double y, double r, double a0, double a1, bool anticlockwise) override;
  void ellipse(double x, double y, double rx, double ry, double rotation, double a0, double a1,
               bool anticlockwise) override;
  void rect(double x, double y, double w, double h) override;
  void roundRect(double x, double y, double w, double h, double r) override;
  void fill() override;
  void stroke() override;
  void fillRect(double x, double y, double w, double h) override;
  void fillText(std::string_view text, double x, double y) override;
  void strokeText(std::string_view text, double x, double y) override;
  void drawImage(ImageId image, double x, double y, double w, double h) override;

  // Calls whose op is one of the painting operations (fill, stroke, fillRect,
  // fillText, strokeText, drawImage), in order.
  std::vector<const DrawCall*> paints() const;
  // Every call with this op, in order.
  std::vector<const DrawCall*> named(std::string_view op) const;
  void clear() { calls.clear(); }

  struct State {
    Matrix m;
    double alpha = 1;
    std::string fill = "#000000";
    std::string strokeStyle = "#000000";
    double lineWidth = 1;
    Composite composite = Composite::SourceOver;
    LineJoin join = LineJoin::Miter;
    LineCap cap = LineCap::Butt;
    std::string font = "10px sans-serif";
    TextAlign align = TextAlign::Start;
  };
  State state;

 private:
  void record(std::string op, std::vector<double> args, std::string text = {});
  std::vector<State> stack_;
};

struct RecordedImage {
  int w = 0, h = 0;
  RecordingCanvas ctx;
};

struct RecordedGradient {
  bool radial = false;
  std::vector<double> geometry;
  std::vector<std::pair<double, std::string>> stops;
};

class RecordingGraphics final : public Graphics {
 public:
  RecordingGraphics();

  ImageId createImage(int w, int h) override;
  Canvas2D& context(ImageId image) override;
  std::string toDataUrl(ImageId image) override;
  PatternId createPattern(ImageId image) override;
  GradientId createLinearGradient(double x0, double y0, double x1, double y1) override;
  GradientId createRadialGradient(double x0, double y0, double r0, double x1, double y1, double r1) override;
  void addColorStop(GradientId g, double offset, std::string_view css) override;
  void resizeDisplay(int pixelW, int pixelH) override;
  void endFrame() override { ++framesEnded; }

  RecordingCanvas& display() { return images.at(DISPLAY).ctx; }
  std::map<ImageId, RecordedImage> images;  // DISPLAY included
  std::map<GradientId, RecordedGradient> gradients;
  std::map<PatternId, ImageId> patterns;
  int framesEnded = 0;
  int dataUrls = 0;  // calls of toDataUrl

 private:
  int nextImage_ = 1;
  int nextGradient_ = 1;
  int nextPattern_ = 1;
};

}  // namespace orvalith::testing
