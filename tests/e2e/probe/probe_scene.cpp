/*
 * Paints the shared test picture. A 16 x 16 two-colour tile becomes a pattern that fills the whole
 * 160 x 120 scene. Gradients, a stroked arc, a transformed curved shape, a translucent ellipse,
 * joined lines, rectangles, a source-atop overlay, the tile drawn scaled, and text follow in turn.
 * Each block resets what it changed, such as alpha back to 1 and composite back to source-over, so
 * the next starts from known state.
 */
#include "tests/e2e/probe/probe_scene.h"

namespace orvalith::probe {

ImageId paintScene(Graphics& g) {
  const ImageId tile = g.createImage(16, 16);
  Canvas2D& t = g.context(tile);
  t.setFillColor("#ffcc00");
  t.fillRect(0, 0, 8, 8);
  t.setFillColor("rgba(0, 80, 200, 0.8)");
  t.fillRect(8, 8, 8, 8);
  const PatternId pattern = g.createPattern(tile);

  const ImageId scene = g.createImage(SCENE_W, SCENE_H);
  Canvas2D& c = g.context(scene);
  c.setFillPattern(pattern);
  c.fillRect(0, 0, 160, 120);

  const GradientId linear = g.createLinearGradient(0, 0, 160, 0);
  g.addColorStop(linear, 0, "#ff0000");
  g.addColorStop(linear, 1, "#0000ff");
  c.setFillGradient(linear);
  c.fillRect(0, 100, 160, 20);

  const GradientId radial = g.createRadialGradient(120, 30, 2, 120, 30, 28);
  g.addColorStop(radial, 0, "#ffffff");
  g.addColorStop(radial, 1, "rgba(0, 0, 0, 0)");
  c.setStrokeGradient(radial);
  c.setLineWidth(6);
  c.beginPath();
  c.arc(120, 30, 20, 0.25, 5.5, true);
  c.stroke();

  // save and restore confine the translate, rotate and scale to this one shape.
  c.save();
  c.translate(40, 40);
  c.rotate(0.5);
  c.scale(1.5, 0.75);
  c.setFillColor("#22aa55");
  c.beginPath();
  c.moveTo(-10, -10);
  c.lineTo(10, -10);
  c.quadraticCurveTo(20, 0, 10, 10);
  c.bezierCurveTo(0, 20, -5, 15, -10, 10);
  c.closePath();
  c.fill();
  c.restore();

  c.setGlobalAlpha(0.6);
  c.setFillColor("#8844ff");
  c.beginPath();
  c.ellipse(80, 60, 30, 12, 0.3, 0, 5, true);
  c.fill();
  c.setGlobalAlpha(1);

  c.setLineJoin(LineJoin::Round);
  c.setLineCap(LineCap::Round);
  c.setLineWidth(5);
  c.setStrokeColor("#141a2b");
  c.beginPath();
  c.moveTo(10, 80);
  c.lineTo(40, 60);
  c.lineTo(60, 90);
  c.stroke();

  c.beginPath();
  c.rect(100, 70, 20, 15);
  c.roundRect(125, 70, 25, 18, 6);
  c.setFillColor("#e04040");
  c.fill();

  c.setComposite(Composite::SourceAtop);
  c.setFillColor("#00ffff");
  c.fillRect(110, 75, 30, 10);
  c.setComposite(Composite::SourceOver);

  c.drawImage(tile, 60, 5, 32, 24);

  c.setFont("bold 14px sans-serif");
  c.setTextAlign(TextAlign::Center);
  c.setFillColor("#ffffff");
  c.fillText("Orv 42", 80, 50);
  c.setLineWidth(1);
  c.setStrokeColor("#000000");
  c.strokeText("Orv 42", 80, 50);

  // Back to the identity transform and start alignment, so the last text sits at 4,114 in scene
  // pixels.
  c.setTransform(1, 0, 0, 1, 0, 0);
  c.setTextAlign(TextAlign::Start);
  c.fillText("\xc3\xa9\xe2\x9c\x93", 4, 114);  // "é✓": texts are UTF-8
  return scene;
}

}  // namespace orvalith::probe
